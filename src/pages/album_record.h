// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What an album folder's album.json tells about the album and its photos, as the pages need it.
// Every text in it is taken as it stands (UTF-8) and trusted for nothing: the pages escape it.
namespace tamberlo::pages {

struct RecordedPhoto {
  int number = 0;
  std::string file;  // the photo's file name in the album folder; empty when it failed
  bool failed = false;
  std::string reason;       // why it failed
  std::uintmax_t size = 0;  // its bytes, as the download counted them
};

struct AlbumRecord {
  std::string owner;
  std::string album_id;
  std::string name;
  int listed_count = 0;
  std::string album_page;
  std::string downloaded_at;          // as written, e.g. 2026-12-13T08:00:00Z
  std::vector<RecordedPhoto> photos;  // in album order
};

inline constexpr std::string_view kAlbumRecordName = "album.json";

enum class RecordRead {
  read,     // record holds the album
  missing,  // no album.json in the folder
  broken,   // unreadable, no JSON, or not the album data the program writes; problem says why
};

// Reads the album.json of an album folder. Unknown fields are passed over; a photo entry
// without a usable number or file is a broken record, as is a format other than 1.
RecordRead read_album_record(const std::filesystem::path& album_folder, AlbumRecord& record,
                             std::string& problem);

// The same from the file's text (for the folder-free callers and the tests).
RecordRead parse_album_record(std::string_view json_text, AlbumRecord& record,
                              std::string& problem);

// A file name the pages may link: one plain name in the album folder, nothing that climbs out
// of it or names a folder.
bool is_plain_file_name(std::string_view name);

}  // namespace tamberlo::pages
