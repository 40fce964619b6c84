// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/pixel_shrink.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tamberlo::pages {
namespace {

// Along one axis, for each target pixel: the `count` source pixels from `first`, with the share
// of each (the edges count in part; zero for those beyond the ones it covers), the shares adding
// up to 1. A fixed count keeps the inner loops short and plain.
struct Taps {
  int count = 0;
  std::vector<int> first;
  std::vector<float> shares;  // count per target pixel
};

Taps taps_for(int source_length, int target_length) {
  const double step = static_cast<double>(source_length) / target_length;
  Taps taps;
  taps.count = std::min(source_length, static_cast<int>(std::ceil(step)) + 1);
  taps.first.resize(static_cast<std::size_t>(target_length));
  taps.shares.assign(static_cast<std::size_t>(target_length) * taps.count, 0.0f);
  for (int t = 0; t < target_length; ++t) {
    const double start = t * step;
    const double end = std::min<double>(start + step, source_length);
    const int base = std::min(static_cast<int>(start), source_length - taps.count);
    taps.first[static_cast<std::size_t>(t)] = base;
    float* shares = taps.shares.data() + static_cast<std::size_t>(t) * taps.count;
    for (int s = static_cast<int>(start); s < end; ++s) {
      const double covered = std::min<double>(s + 1, end) - std::max<double>(s, start);
      shares[s - base] = static_cast<float>(covered / step);
    }
  }
  return taps;
}

// One source row's share added to a target row. The two never overlap: said so, the compiler
// may take several values at a time.
void add_row(float* __restrict out, const unsigned char* __restrict in, float share,
             std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) out[i] += share * static_cast<float>(in[i]);
}

// Sums back to bytes, rounded: without a branch, so that the compiler may take several at once.
void to_bytes(const float* __restrict sums, unsigned char* __restrict out, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = static_cast<unsigned char>(std::min(std::max(sums[i] + 0.5f, 0.0f), 255.0f));
  }
}

// One row averaged along into `width` target pixels, `Count` source pixels each (0: the taps'
// count, known only when run). A count known when compiled unrolls the inner loop; most
// thumbnails take 2 or 3.
template <int Count>
void average_along_by(const float* __restrict line, const Taps& columns, float* __restrict out,
                      int width) {
  const int count = Count > 0 ? Count : columns.count;
  for (int x = 0; x < width; ++x) {
    const float* shares = columns.shares.data() + static_cast<std::size_t>(x) * count;
    const float* pixel = line + static_cast<std::size_t>(columns.first[x]) * 3;
    float red = 0, green = 0, blue = 0;
    for (int k = 0; k < count; ++k) {
      red += shares[k] * pixel[3 * k];
      green += shares[k] * pixel[3 * k + 1];
      blue += shares[k] * pixel[3 * k + 2];
    }
    out[3 * x] = red;
    out[3 * x + 1] = green;
    out[3 * x + 2] = blue;
  }
}

void average_along(const float* line, const Taps& columns, float* out, int width) {
  switch (columns.count) {
    case 2:
      return average_along_by<2>(line, columns, out, width);
    case 3:
      return average_along_by<3>(line, columns, out, width);
    case 4:
      return average_along_by<4>(line, columns, out, width);
    default:
      return average_along_by<0>(line, columns, out, width);
  }
}

// Half the size both ways: the mean of each 2 x 2 square (an odd last row or column is left
// out). Cheap, and where the picture is twice the size asked for or more, it does the most of
// the work.
Pixels halve(const Pixels& source) {
  Pixels target{source.width / 2, source.height / 2, {}};
  target.rgb.resize(static_cast<std::size_t>(target.width) * target.height * 3);
  const std::size_t source_row = static_cast<std::size_t>(source.width) * 3;
  const std::size_t target_row = static_cast<std::size_t>(target.width) * 3;
  for (int y = 0; y < target.height; ++y) {
    const unsigned char* upper = source.rgb.data() + 2 * y * source_row;
    const unsigned char* lower = upper + source_row;
    unsigned char* out = target.rgb.data() + y * target_row;
    for (std::size_t x = 0; x < target_row; x += 3) {
      for (std::size_t c = 0; c < 3; ++c) {
        const std::size_t at = 2 * x + c;
        out[x + c] = static_cast<unsigned char>(
            (upper[at] + upper[at + 3] + lower[at] + lower[at + 3] + 2) >> 2);
      }
    }
  }
  return target;
}

// The box filter proper, for any size below the source's.
Pixels average(const Pixels& source, int width, int height) {
  const Taps rows = taps_for(source.height, height);
  const Taps columns = taps_for(source.width, width);
  Pixels target{width, height, {}};
  const std::size_t source_row = static_cast<std::size_t>(source.width) * 3;
  const std::size_t target_row = static_cast<std::size_t>(width) * 3;
  target.rgb.resize(target_row * height);
  // Row by row: the source rows a target row covers added down the columns, then that one row
  // averaged along.
  std::vector<float> line(source_row);
  std::vector<float> sums(target_row);
  for (int y = 0; y < height; ++y) {
    std::fill(line.begin(), line.end(), 0.0f);
    const float* shares = rows.shares.data() + static_cast<std::size_t>(y) * rows.count;
    for (int k = 0; k < rows.count; ++k) {
      if (shares[k] == 0.0f) continue;
      add_row(line.data(),
              source.rgb.data() + source_row * (rows.first[static_cast<std::size_t>(y)] + k),
              shares[k], source_row);
    }
    average_along(line.data(), columns, sums.data(), width);
    to_bytes(sums.data(), target.rgb.data() + target_row * y, target_row);
  }
  return target;
}

}  // namespace

Pixels shrink(const Pixels& source, int width, int height) {
  if (width >= source.width && height >= source.height) return source;
  if (width * 2 > source.width || height * 2 > source.height) {
    return average(source, width, height);
  }
  Pixels halved = halve(source);
  while (width * 2 <= halved.width && height * 2 <= halved.height) halved = halve(halved);
  if (width == halved.width && height == halved.height) return halved;
  return average(halved, width, height);
}

}  // namespace tamberlo::pages
