// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tamberlo {
class PlainFileReader;
}

// Small JPEG thumbnails of the photos, for the album pages' grids, each in two sizes: one for
// ordinary screens and one of twice the size for high-density screens. A photo is decoded once
// by libjpeg-turbo at a reduced scale (its DCT scaling does most of the work), brought to the
// larger size by averaging, encoded, halved by averaging again and encoded once more.
//
// A photo comes from the service and may be built to cost as much as possible: before anything
// is decoded its size in pixels is checked, and while it is decoded the number of its scans and
// the memory the decoder asks for are held within the limits below; the photo is read in pieces.
namespace tamberlo::pages {

// The thumbnail's shorter side, unless that would make its longer side exceed the second figure
// (a panorama). A photo smaller than that is kept at its own size.
inline constexpr int kThumbnailShortSide = 240;
inline constexpr int kThumbnailLongSideLimit = 480;

// What one photo's thumbnail may cost. The pages take these; a fuzzer takes smaller ones, so
// that each of its inputs stays cheap.
struct ThumbnailLimits {
  double pixels = 100e6;            // what the photo's header claims
  int scans = 1000;                 // a progressive photo's scans
  long memory_bytes = 128L << 20;   // the decoder's whole-picture buffers
};
inline constexpr std::uintmax_t kThumbnailPhotoLimitBytes = 256u << 20;  // the photo file

struct ThumbnailSize {
  int width = 0;
  int height = 0;
};

// The thumbnail's size for a photo of this size, and the least size of the high-density one
// (twice that, never beyond the photo's own size; the one made may be up to a third larger).
ThumbnailSize thumbnail_size(int photo_width, int photo_height);
ThumbnailSize sharp_thumbnail_size(int photo_width, int photo_height);

// True when the bytes start as a JPEG file does (FF D8 FF), whatever the file's name says.
bool looks_like_jpeg(std::string_view bytes);

struct Thumbnails {
  std::string normal;  // a JPEG file's bytes
  std::string sharp;   // the high-density one's
};

enum class ThumbnailOutcome {
  made,
  not_jpeg,  // the photo does not start as a JPEG file does
  refused,   // damaged, CMYK, or beyond a limit above: `problem` says which, for the log
  stopped,   // the stop request was raised while the photo was decoded
};

// The JPEG photo's thumbnails. `stop`, when given, is looked at while the photo is decoded.
ThumbnailOutcome make_thumbnails(std::string_view jpeg_photo, Thumbnails& made,
                                 std::string& problem, const std::atomic<bool>* stop = nullptr,
                                 const ThumbnailLimits& limits = {});
// The same from an open photo file, read in pieces.
ThumbnailOutcome make_thumbnails(PlainFileReader& jpeg_photo, Thumbnails& made,
                                 std::string& problem, const std::atomic<bool>* stop = nullptr);

}  // namespace tamberlo::pages
