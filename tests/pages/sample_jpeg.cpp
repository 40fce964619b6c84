// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/sample_jpeg.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace tamberlo::test {

namespace {

// The rows `fill_row(y, row)` gives (width * components bytes each) as a JPEG file: libjpeg's
// defaults but for what is asked.
template <typename FillRow>
std::string compress(int width, int height, bool colour, int quality, bool progressive,
                     FillRow fill_row) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // jpeg_mem_dest sets buffer and size, which are valid after jpeg_finish_compress; the buffer is
  // freed with std::free below.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  // Size, component count and colour space must be set before jpeg_set_defaults, which chooses its
  // settings from in_color_space.
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = colour ? 3 : 1;
  info.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) {
    // Full colour resolution: the whole-picture buffers are as large as they come.
    for (int c = 0; c < info.num_components; ++c) {
      // jpeg_set_defaults subsamples the chroma of colour input; factors of 1 undo that, giving
      // 4:4:4.
      info.comp_info[c].h_samp_factor = 1;
      info.comp_info[c].v_samp_factor = 1;
    }
    // This is called after the sampling is set, and it writes a multi-scan script for the current
    // component count.
    jpeg_simple_progression(&info);
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * info.input_components);
  // jpeg_write_scanlines advances next_scanline, so each row y is filled and written once, top to
  // bottom, reusing one row buffer.
  while (info.next_scanline < info.image_height) {
    fill_row(static_cast<int>(info.next_scanline), row);
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  std::string jpeg(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return jpeg;
}

}  // namespace

std::string sample_jpeg(int width, int height, int quality, unsigned seed, bool noisy) {
  std::minstd_rand random(seed);
  // Seed 7 gives a tint of 7 * 37 % 256 = 3, which shifts where the third channel's triangle
  // starts.
  const int tint = static_cast<int>(seed * 37 % 256);
  return compress(width, height, true, quality, false,
                  [&](int y, std::vector<unsigned char>& row) {
    for (int x = 0; x < width; ++x) {
      // grain, in -5..5, shifts all three channels; clamping keeps them within 0..255.
      const int grain = noisy ? static_cast<int>(random() % 11) - 5 : 0;
      // The third channel rises and falls again (a triangle), so no edge runs through it.
      const int wave = (tint + (x + y) * 255 / (width + height)) % 510;
      const int values[3] = {x * 255 / width + grain, y * 255 / height + grain,
                             (wave < 255 ? wave : 510 - wave) + grain};
      for (int c = 0; c < 3; ++c) {
        row[x * 3 + c] = static_cast<unsigned char>(values[c] < 0     ? 0
                                                    : values[c] > 255 ? 255
                                                                      : values[c]);
      }
    }
  });
}

std::string progressive_jpeg(int width, int height, bool colour) {
  return compress(width, height, colour, 75, true,
                  [](int, std::vector<unsigned char>& row) {
                    std::fill(row.begin(), row.end(), 128);
                  });
}

std::string with_claimed_size(std::string jpeg, int width, int height) {
  // The frame header (SOF0 or SOF2): length, precision, then height and width.
  std::size_t frame = jpeg.find("\xFF\xC0");
  if (frame == std::string::npos) frame = jpeg.find("\xFF\xC2");
  if (frame == std::string::npos) return {};
  const char size[4] = {static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                        static_cast<char>(width >> 8), static_cast<char>(width & 0xFF)};
  // Offset 5 skips the marker, length and precision; 15800 is written as the bytes 0x3D 0xB8.
  jpeg.replace(frame + 5, 4, size, 4);
  return jpeg;
}

std::string with_last_scan_repeated(const std::string& jpeg, int times) {
  const std::size_t scan = jpeg.rfind("\xFF\xDA");
  const std::size_t end = jpeg.rfind("\xFF\xD9");
  // The result keeps everything before EOI, adds the last scan times more, then ends with EOI:
  // times 1500 leaves 1501 copies of that scan.
  if (scan == std::string::npos || end == std::string::npos || end < scan) return {};
  std::string bomb = jpeg.substr(0, end);
  const std::string again = jpeg.substr(scan, end - scan);
  for (int i = 0; i < times; ++i) bomb += again;
  return bomb + jpeg.substr(end);
}

JpegDimensions jpeg_dimensions(std::string_view jpeg) {
  // Walks the markers up to the frame header (SOF0..SOF15 but DHT, JPG, DAC).
  std::size_t at = 2;
  if (jpeg.size() < 4 || static_cast<unsigned char>(jpeg[0]) != 0xFF ||
      static_cast<unsigned char>(jpeg[1]) != 0xD8) {
    return {};
  }
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
  // at + 9 < size keeps every byte read below, up to at + 8, inside the data.
  while (at + 9 < jpeg.size()) {
    if (byte(at) != 0xFF) return {};
    const unsigned marker = byte(at + 1);
    const std::size_t length = byte(at + 2) << 8 | byte(at + 3);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Height precedes width in the frame header, so the pair is swapped into width, height
      // order.
      return {byte(at + 7) << 8 | byte(at + 8), byte(at + 5) << 8 | byte(at + 6)};
    }
    // This skips the marker's two bytes and its segment, whose length counts itself: an APP0 of
    // length 16 at offset 2 moves at to 20.
    at += 2 + length;
  }
  return {};
}

}  // namespace tamberlo::test
