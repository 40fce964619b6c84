// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Small JPEG thumbnails of the photos, for the album pages' grids: decoded by libjpeg-turbo at
// a reduced scale (its DCT scaling does most of the work), brought to size by averaging and
// encoded again.
namespace tamberlo::pages {

// The thumbnail's shorter side, unless that would make its longer side exceed the second figure
// (a panorama). A photo smaller than that is kept at its own size.
inline constexpr int kThumbnailShortSide = 240;
inline constexpr int kThumbnailLongSideLimit = 480;

struct ThumbnailSize {
  int width = 0;
  int height = 0;
};

// The thumbnail's size for a photo of this size.
ThumbnailSize thumbnail_size(int photo_width, int photo_height);

// True when the bytes start as a JPEG file does (FF D8 FF), whatever the file's name says.
bool looks_like_jpeg(std::string_view bytes);

// The JPEG photo's thumbnail as a JPEG file's bytes, or "" with the reason in `problem` when
// the photo cannot be decoded (damaged, or CMYK, which no browser thumbnail needs).
std::string make_thumbnail(std::string_view jpeg_photo, std::string& problem);

enum class ThumbnailState {
  made,      // written now
  kept,      // there already and not older than the photo
  not_jpeg,  // the photo is no JPEG (PNG, GIF, WebP, BMP...): the page shows the photo itself
  missing,   // no photo file by that name (or something other than a regular file)
  failed,    // an unreadable or undecodable photo, or the thumbnail could not be written
};

// Makes `thumbnail` for `photo` unless it exists and is at least as new as the photo. The file
// is written under another name first and then moved in place.
ThumbnailState update_thumbnail(const std::filesystem::path& photo,
                                const std::filesystem::path& thumbnail, std::string& problem);

}  // namespace tamberlo::pages
