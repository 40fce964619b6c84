// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/thumbnail.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// After jpeglib.h: the message codes.
#include <jerror.h>

#include "files/guarded_write.h"
#include "pages/pixel_shrink.h"

namespace tamberlo::pages {
namespace {

constexpr int kThumbnailQuality = 82;
constexpr std::size_t kPieceBytes = 64 * 1024;

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to
// the call that started the work, whose frame holds nothing with a destructor. The callbacks
// below end the work the same way, with a message of their own.
struct JpegError {
  jpeg_error_mgr manager{};
  std::jmp_buf back{};
  char message[JMSG_LENGTH_MAX + 64] = {};
  bool stopped = false;
  long memory_limit = 0;  // for the message that tells it
};

void jump_back(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  if (error->message[0] == '\0' && !error->stopped) {
    const int code = info->err->msg_code;
    if (code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY) {
      // The whole-picture buffers a progressive photo needs would pass the memory limit.
      std::snprintf(error->message, sizeof error->message, "解码所需内存超过 %ld MB 的上限",
                    error->memory_limit >> 20);
    } else {
      char text[JMSG_LENGTH_MAX];
      (*info->err->format_message)(info, text);
      std::snprintf(error->message, sizeof error->message, "照片无法解码：%s", text);
    }
  }
  std::longjmp(error->back, 1);
}

// Ends the work from a callback: refused with `message`, or stopped when it is null.
void give_up(j_common_ptr info, const char* message) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  error->stopped = message == nullptr;
  std::snprintf(error->message, sizeof error->message, "%s", message == nullptr ? "" : message);
  (*info->err->error_exit)(info);
}

// Warnings (a few missing bytes at the end, a stray marker) leave a usable picture.
void ignore_message(j_common_ptr, int) {}

bool stop_raised(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Called by the decoder between pieces of its work (every scan and every few rows): the stop
// request and the scan limit are looked at there, since a photo of many scans costs its
// decoder a pass over the picture for each.
struct Watch {
  jpeg_progress_mgr manager{};
  const std::atomic<bool>* stop = nullptr;
  int scan_limit = 0;
};

void watch_progress(j_common_ptr info) {
  const auto* watch = reinterpret_cast<const Watch*>(info->progress);
  if (stop_raised(watch->stop)) give_up(info, nullptr);
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > watch->scan_limit) {
    char message[96];
    std::snprintf(message, sizeof message, "照片的扫描超过 %d 次的上限", watch->scan_limit);
    give_up(info, message);
  }
}

// The photo file handed to the decoder a piece at a time.
struct FileSource {
  jpeg_source_mgr manager{};
  PlainFileReader* file = nullptr;
  const std::atomic<bool>* stop = nullptr;
  JOCTET piece[kPieceBytes];
};

void start_file(j_decompress_ptr) {}
void end_file(j_decompress_ptr) {}

// The next piece's byte count (0 at the end), or -1 with the problem in `message`. A function
// of its own so that the outcome, which owns its reason, is gone before give_up jumps.
std::ptrdiff_t read_piece(FileSource& source, char (&message)[JMSG_LENGTH_MAX]) {
  const ReadOutcome<std::size_t> got =
      source.file->read(reinterpret_cast<char*>(source.piece), sizeof source.piece);
  if (got) return static_cast<std::ptrdiff_t>(*got);
  if (got.kind() == ReadFailure::too_large) {
    std::snprintf(message, sizeof message, "照片文件过大");
  } else {
    std::snprintf(message, sizeof message, "照片文件无法读取：%s", got.reason().c_str());
  }
  return -1;
}

boolean fill_from_file(j_decompress_ptr info) {
  auto* source = reinterpret_cast<FileSource*>(info->src);
  if (stop_raised(source->stop)) give_up(reinterpret_cast<j_common_ptr>(info), nullptr);
  char message[JMSG_LENGTH_MAX];
  std::ptrdiff_t got = read_piece(*source, message);
  if (got < 0) give_up(reinterpret_cast<j_common_ptr>(info), message);
  if (got == 0) {
    // Cut short: as libjpeg's own sources do, an end marker stands in for the rest.
    WARNMS(info, JWRN_JPEG_EOF);
    source->piece[0] = 0xFF;
    source->piece[1] = JPEG_EOI;
    got = 2;
  }
  source->manager.next_input_byte = source->piece;
  source->manager.bytes_in_buffer = static_cast<std::size_t>(got);
  return TRUE;
}

void skip_in_file(j_decompress_ptr info, long count) {
  jpeg_source_mgr& source = *info->src;
  while (count > static_cast<long>(source.bytes_in_buffer)) {
    count -= static_cast<long>(source.bytes_in_buffer);
    fill_from_file(info);
  }
  if (count <= 0) return;
  source.next_input_byte += count;
  source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void attach_file(j_decompress_ptr info, FileSource& source) {
  source.manager.init_source = start_file;
  source.manager.fill_input_buffer = fill_from_file;
  source.manager.skip_input_data = skip_in_file;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = end_file;
  info->src = &source.manager;
}

// The sizes the thumbnails of the photo decoded are to have.
struct Wanted {
  ThumbnailSize normal;
  ThumbnailSize sharp;
};

// A header may claim any size up to 65535 x 65535, in a file of a few hundred bytes.
bool too_many_pixels(const jpeg_decompress_struct& info, const ThumbnailLimits& limits,
                     JpegError& error) {
  if (static_cast<double>(info.image_width) * info.image_height <= limits.pixels) return false;
  std::snprintf(error.message, sizeof error.message, "照片有 %u×%u 像素，超过 %g 亿像素的上限",
                info.image_width, info.image_height, limits.pixels / 1e8);
  return true;
}

Wanted wanted_sizes(const jpeg_decompress_struct& info) {
  const int width = static_cast<int>(info.image_width);
  const int height = static_cast<int>(info.image_height);
  return {thumbnail_size(width, height), sharp_thumbnail_size(width, height)};
}

// RGB, scaled down by libjpeg as far as the sharp thumbnail allows (n/8, the smallest n that
// still covers it).
void set_scaled_output(jpeg_decompress_struct& info, const Wanted& wanted) {
  info.out_color_space = JCS_RGB;
  info.scale_denom = 8;
  info.scale_num = 8;
  for (unsigned int n = 1; n < 8; ++n) {
    if (info.image_width * n >= static_cast<unsigned int>(wanted.sharp.width) * 8 &&
        info.image_height * n >= static_cast<unsigned int>(wanted.sharp.height) * 8) {
      info.scale_num = n;
      break;
    }
  }
  // Speed over the last bit of precision: the picture is shrunk further anyway.
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
}

// Reads the photo's header, refuses what is beyond the pixel limit, picks the smallest DCT
// scale (n/8) that still gives at least the sharp thumbnail's size and decodes at that scale
// into `pixels`, within the scan and memory limits. Exactly one of `bytes` and `file` holds the
// photo. Nothing in this frame has a destructor: the error handler jumps back into it.
ThumbnailOutcome decode_scaled(std::string_view bytes, FileSource* file,
                               const std::atomic<bool>* stop, const ThumbnailLimits& limits,
                               Pixels& pixels, Wanted& wanted, JpegError& error) {
  jpeg_decompress_struct info{};
  Watch watch;
  watch.manager.progress_monitor = watch_progress;
  watch.stop = stop;
  watch.scan_limit = limits.scans;
  error.memory_limit = limits.memory_bytes;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jump_back;
  error.manager.emit_message = ignore_message;
  if (setjmp(error.back) != 0) {
    jpeg_destroy_decompress(&info);
    return error.stopped ? ThumbnailOutcome::stopped : ThumbnailOutcome::refused;
  }
  jpeg_create_decompress(&info);
  info.progress = &watch.manager;
  // Beyond this the decoder would need a backing store, which this build of libjpeg refuses.
  info.mem->max_memory_to_use = limits.memory_bytes;
  if (file != nullptr) {
    attach_file(&info, *file);
    fill_from_file(&info);
    bytes = std::string_view(reinterpret_cast<const char*>(info.src->next_input_byte),
                             info.src->bytes_in_buffer);
  }
  if (!looks_like_jpeg(bytes)) {
    jpeg_destroy_decompress(&info);
    return ThumbnailOutcome::not_jpeg;
  }
  if (file == nullptr) {
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
  }
  jpeg_read_header(&info, TRUE);
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    std::snprintf(error.message, sizeof error.message, "CMYK 照片");
    jpeg_destroy_decompress(&info);
    return ThumbnailOutcome::refused;
  }
  if (too_many_pixels(info, limits, error)) {
    jpeg_destroy_decompress(&info);
    return ThumbnailOutcome::refused;
  }
  wanted = wanted_sizes(info);
  set_scaled_output(info, wanted);
  jpeg_start_decompress(&info);
  pixels.width = static_cast<int>(info.output_width);
  pixels.height = static_cast<int>(info.output_height);
  pixels.rgb.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row =
        pixels.rgb.data() + static_cast<std::size_t>(info.output_scanline) * pixels.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  // What follows the last row (further scans, trailing markers) is not read: it cannot change
  // the picture decoded.
  jpeg_destroy_decompress(&info);
  return ThumbnailOutcome::made;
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
  // The standard tables: optimal ones would take a second pass for a few per cent of the size.
  info.optimize_coding = FALSE;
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

// The decoded photo encoded in both sizes. The high-density thumbnail is the picture as
// decoded when that is at most a third larger than its size (the decoder's scales are eighths),
// which spares a pass over every pixel for a few more bytes; else it is shrunk to its size. The
// ordinary one is shrunk from it.
ThumbnailOutcome encode_both(const Pixels& decoded, const Wanted& wanted, Thumbnails& made,
                             std::string& problem) {
  JpegError error;
  const bool near =
      decoded.width * 3 <= wanted.sharp.width * 4 && decoded.height * 3 <= wanted.sharp.height * 4;
  Pixels shrunk;
  if (!near) shrunk = shrink(decoded, wanted.sharp.width, wanted.sharp.height);
  const Pixels& sharp = near ? decoded : shrunk;
  if (!encode(sharp, made.sharp, error) ||
      !encode(shrink(sharp, wanted.normal.width, wanted.normal.height), made.normal, error)) {
    problem = error.message;
    return ThumbnailOutcome::refused;
  }
  return ThumbnailOutcome::made;
}

ThumbnailOutcome make_from(std::string_view bytes, FileSource* file, Thumbnails& made,
                           std::string& problem, const std::atomic<bool>* stop,
                           const ThumbnailLimits& limits) {
  made = {};
  JpegError error;
  Pixels decoded;
  Wanted wanted;
  const ThumbnailOutcome outcome = decode_scaled(bytes, file, stop, limits, decoded, wanted, error);
  if (outcome != ThumbnailOutcome::made) {
    problem = error.message;
    return outcome;
  }
  if (stop_raised(stop)) return ThumbnailOutcome::stopped;
  return encode_both(decoded, wanted, made, problem);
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

ThumbnailSize sharp_thumbnail_size(int photo_width, int photo_height) {
  const ThumbnailSize normal = thumbnail_size(photo_width, photo_height);
  if (normal.width == photo_width && normal.height == photo_height) return normal;
  // Twice the ordinary one's, never beyond the photo's own size.
  const double scale = std::min({2.0, static_cast<double>(photo_width) / normal.width,
                                 static_cast<double>(photo_height) / normal.height});
  return {std::min(photo_width, static_cast<int>(normal.width * scale + 0.5)),
          std::min(photo_height, static_cast<int>(normal.height * scale + 0.5))};
}

bool looks_like_jpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 &&
         static_cast<unsigned char>(bytes[2]) == 0xFF;
}

ThumbnailOutcome make_thumbnails(std::string_view jpeg_photo, Thumbnails& made,
                                 std::string& problem, const std::atomic<bool>* stop,
                                 const ThumbnailLimits& limits) {
  return make_from(jpeg_photo, nullptr, made, problem, stop, limits);
}

ThumbnailOutcome make_thumbnails(PlainFileReader& jpeg_photo, Thumbnails& made,
                                 std::string& problem, const std::atomic<bool>* stop) {
  // Its piece of 64 KB is no burden on the heap, but would be on a worker thread's stack.
  const auto source = std::make_unique<FileSource>();
  source->file = &jpeg_photo;
  source->stop = stop;
  return make_from({}, source.get(), made, problem, stop, ThumbnailLimits{});
}

}  // namespace tamberlo::pages
