// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/thumbnail.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "download/record_file.h"
#include "pages/input_file.h"

namespace tamberlo::pages {
namespace {

constexpr std::uintmax_t kPhotoLimitBytes = 256u * 1024 * 1024;
constexpr int kThumbnailQuality = 82;
constexpr double kPixelLimit = 250e6;

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to
// the call that started the work, whose frame holds nothing with a destructor.
struct JpegError {
  jpeg_error_mgr manager{};
  std::jmp_buf back{};
  char message[JMSG_LENGTH_MAX] = {};
};

void jump_back(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->back, 1);
}

// Warnings (a few missing bytes at the end, a stray marker) leave a usable picture.
void ignore_message(j_common_ptr, int) {}

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows of width * 3 bytes
};

// Reads the photo's header, sets `wanted` to the thumbnail's size, picks the smallest DCT scale
// (n/8) that still gives at least that size and decodes at that scale into `pixels`. False with
// the library's message on a damaged photo. Nothing in this frame has a destructor: the error
// handler jumps back into it.
bool decode_scaled(std::string_view jpeg, Pixels& pixels, ThumbnailSize& wanted, JpegError& error) {
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jump_back;
  error.manager.emit_message = ignore_message;
  if (setjmp(error.back) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()),
               static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    std::snprintf(error.message, sizeof error.message, "CMYK");
    jpeg_destroy_decompress(&info);
    return false;
  }
  // A header may claim any size up to 65535 x 65535; no camera comes near this.
  if (static_cast<double>(info.image_width) * info.image_height > kPixelLimit) {
    std::snprintf(error.message, sizeof error.message, "%ux%u", info.image_width,
                  info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  wanted = thumbnail_size(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
  info.out_color_space = JCS_RGB;
  info.scale_denom = 8;
  info.scale_num = 8;
  for (unsigned int n = 1; n < 8; ++n) {
    if (info.image_width * n >= static_cast<unsigned int>(wanted.width) * 8 &&
        info.image_height * n >= static_cast<unsigned int>(wanted.height) * 8) {
      info.scale_num = n;
      break;
    }
  }
  // Speed over the last bit of precision: the picture is shrunk further anyway.
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  pixels.width = static_cast<int>(info.output_width);
  pixels.height = static_cast<int>(info.output_height);
  pixels.rgb.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        pixels.rgb.data() + static_cast<std::size_t>(info.output_scanline) * pixels.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// The source pixels one target pixel covers along one axis, with the share of each (the
// edges count in part), the shares adding up to 1.
struct Span {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Span> spans(int source_length, int target_length) {
  std::vector<Span> result(static_cast<std::size_t>(target_length));
  const double step = static_cast<double>(source_length) / target_length;
  for (int t = 0; t < target_length; ++t) {
    const double start = t * step;
    const double end = std::min<double>(start + step, source_length);
    Span& span = result[static_cast<std::size_t>(t)];
    span.first = static_cast<int>(start);
    for (int s = span.first; s < end; ++s) {
      const double covered = std::min<double>(s + 1, end) - std::max<double>(s, start);
      span.weights.push_back(static_cast<float>(covered / step));
    }
  }
  return result;
}

// Shrinks by averaging every source pixel into the target pixels it overlaps (a box filter
// with fractional edges), which keeps fine detail calm instead of sparkling: first along the
// rows, then down the columns.
Pixels shrink(const Pixels& source, ThumbnailSize size) {
  if (size.width >= source.width && size.height >= source.height) return source;
  const std::vector<Span> columns = spans(source.width, size.width);
  const std::vector<Span> rows = spans(source.height, size.height);
  const std::size_t narrow_row = static_cast<std::size_t>(size.width) * 3;
  std::vector<float> narrow(narrow_row * source.height);
  for (int y = 0; y < source.height; ++y) {
    const unsigned char* line = source.rgb.data() + static_cast<std::size_t>(y) * source.width * 3;
    float* out = narrow.data() + narrow_row * y;
    for (int x = 0; x < size.width; ++x) {
      const Span& span = columns[static_cast<std::size_t>(x)];
      float sum[3] = {0, 0, 0};
      const unsigned char* pixel = line + static_cast<std::size_t>(span.first) * 3;
      for (const float weight : span.weights) {
        for (int c = 0; c < 3; ++c) sum[c] += weight * pixel[c];
        pixel += 3;
      }
      for (int c = 0; c < 3; ++c) out[x * 3 + c] = sum[c];
    }
  }
  Pixels target;
  target.width = size.width;
  target.height = size.height;
  target.rgb.resize(narrow_row * size.height);
  std::vector<float> sum(narrow_row);
  for (int y = 0; y < size.height; ++y) {
    const Span& span = rows[static_cast<std::size_t>(y)];
    std::fill(sum.begin(), sum.end(), 0.0f);
    const float* in = narrow.data() + narrow_row * span.first;
    for (const float weight : span.weights) {
      for (std::size_t i = 0; i < narrow_row; ++i) sum[i] += weight * in[i];
      in += narrow_row;
    }
    unsigned char* out = target.rgb.data() + narrow_row * y;
    for (std::size_t i = 0; i < narrow_row; ++i) {
      out[i] = static_cast<unsigned char>(std::clamp(sum[i] + 0.5f, 0.0f, 255.0f));
    }
  }
  return target;
}

bool encode(const Pixels& pixels, std::string& jpeg, JpegError& error) {
  jpeg_compress_struct info{};
  unsigned char* buffer = nullptr;
  unsigned long buffer_size = 0;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jump_back;
  error.manager.emit_message = ignore_message;
  if (setjmp(error.back) != 0) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &buffer_size);
  info.image_width = static_cast<JDIMENSION>(pixels.width);
  info.image_height = static_cast<JDIMENSION>(pixels.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kThumbnailQuality, TRUE);
  info.optimize_coding = TRUE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(pixels.rgb.data()) +
                   static_cast<std::size_t>(info.next_scanline) * pixels.width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg.assign(reinterpret_cast<const char*>(buffer), buffer_size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return true;
}

bool at_least_as_new(const std::filesystem::path& thumbnail, const std::filesystem::path& photo) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(thumbnail, error)) ||
      std::filesystem::file_size(thumbnail, error) == 0 || error) {
    return false;
  }
  const auto thumbnail_time = std::filesystem::last_write_time(thumbnail, error);
  if (error) return false;
  const auto photo_time = std::filesystem::last_write_time(photo, error);
  return !error && thumbnail_time >= photo_time;
}

}  // namespace

ThumbnailSize thumbnail_size(int photo_width, int photo_height) {
  if (photo_width <= 0 || photo_height <= 0) return {};
  const int short_side = std::min(photo_width, photo_height);
  const int long_side = std::max(photo_width, photo_height);
  double scale = std::min(static_cast<double>(kThumbnailShortSide) / short_side,
                          static_cast<double>(kThumbnailLongSideLimit) / long_side);
  scale = std::min(scale, 1.0);
  return {std::max(1, static_cast<int>(photo_width * scale + 0.5)),
          std::max(1, static_cast<int>(photo_height * scale + 0.5))};
}

bool looks_like_jpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 &&
         static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::string make_thumbnail(std::string_view jpeg_photo, std::string& problem) {
  JpegError error;
  Pixels decoded;
  ThumbnailSize wanted;
  if (!decode_scaled(jpeg_photo, decoded, wanted, error)) {
    problem = error.message;
    return {};
  }
  std::string thumbnail;
  if (!encode(shrink(decoded, wanted), thumbnail, error)) {
    problem = error.message;
    return {};
  }
  return thumbnail;
}

ThumbnailState update_thumbnail(const std::filesystem::path& photo,
                                const std::filesystem::path& thumbnail, std::string& problem) {
  if (at_least_as_new(thumbnail, photo)) return ThumbnailState::kept;
  std::string bytes;
  std::error_code error;
  const PlainFileRead outcome = read_plain_file(photo, kPhotoLimitBytes, bytes, error);
  if (outcome != PlainFileRead::read) {
    problem = read_problem(outcome, "照片文件", error);
    const bool gone = outcome == PlainFileRead::missing || outcome == PlainFileRead::not_regular;
    return gone ? ThumbnailState::missing : ThumbnailState::failed;
  }
  if (!looks_like_jpeg(bytes)) return ThumbnailState::not_jpeg;
  const std::string small = make_thumbnail(bytes, problem);
  if (small.empty()) {
    problem = "照片无法解码：" + problem;
    return ThumbnailState::failed;
  }
  std::filesystem::create_directory(thumbnail.parent_path(), error);
  // Not flushed: a thumbnail is made again at will, and the wait for the disk would cost more
  // than making it. One a crash left empty is made again on the next run.
  if (!replace_plain_file(thumbnail, small, error, FileFlush::none)) {
    problem = "缩略图无法写入：" + error.message();
    return ThumbnailState::failed;
  }
  return ThumbnailState::made;
}

}  // namespace tamberlo::pages
