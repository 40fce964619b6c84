// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The thumbnail files of an album folder's photos: in its hidden .thumbnails folder, the
// high-density ones in .thumbnails/2x, each named after the photo file it was made from and
// nothing else. Nothing is written through a symlink planted in the album folder.
namespace tamberlo::pages {

inline constexpr std::string_view kSharpThumbnailFolderName = "2x";

enum class ThumbnailState {
  made,         // written now
  kept,         // there already and not older than the photo
  not_jpeg,     // the photo is no JPEG (PNG, GIF, WebP, BMP...): the page shows the photo itself
  missing,      // no photo file by that name (or something other than a regular file)
  refused,      // the photo is damaged or beyond what a thumbnail may cost: no thumbnail, but
                // nothing is wrong with the backup
  not_written,  // a thumbnail could not be written (no room, no permission, a planted link)
  stopped,      // the stop request came while it was made: nothing was written
};

struct ThumbnailUpdate {
  ThumbnailState state = ThumbnailState::missing;
  std::string problem;  // why there is no thumbnail (UTF-8), for the log and the page
};

// The thumbnails' addresses relative to the album folder, for a photo's address there.
std::string thumbnail_address(std::string_view photo_address);
std::string sharp_thumbnail_address(std::string_view photo_address);

// Makes the thumbnails of the photo file `photo_name` in `album_folder` unless both exist and
// are at least as new as the photo. Each is written under another name first and then moved in
// place. `stop`, when given, is looked at while the photo is decoded.
ThumbnailUpdate update_thumbnails(const std::filesystem::path& album_folder,
                                  const std::filesystem::path& photo_name,
                                  const std::atomic<bool>* stop = nullptr);

// update_thumbnails for each of the photo files named, in that order, on up to two threads (one
// photo's decoding is the work, and the photos are independent of each other). Once the stop
// request is raised, the photos not begun are `stopped` too.
std::vector<ThumbnailUpdate> update_album_thumbnails(
    const std::filesystem::path& album_folder,
    const std::vector<std::filesystem::path>& photo_names,
    const std::atomic<bool>* stop = nullptr);

}  // namespace tamberlo::pages
