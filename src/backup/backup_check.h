// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The check of a backup against its records: every photo an album's album.json names as saved
// is there, with the size and SHA-256 it was saved with and a picture's structure still whole.
// An album folder without album.json (saved by a version that wrote none) is checked against
// its saved-photo record instead, as far as that tells. Photos that failed at the download are
// told, but the backup holds what its records say it holds: they do not make it broken.
namespace tamberlo {

enum class PhotoFault {
  missing,           // no file of that name
  not_regular,       // a folder, a symlink, a device under the name
  unreadable,        // the system would not give its bytes
  size_changed,      // another size than saved (cut short, or grown)
  content_changed,   // the same size, other bytes
  structure_broken,  // the bytes saved are no whole picture
};

struct PhotoFinding {
  std::string file;  // UTF-8, in the album folder
  PhotoFault fault = PhotoFault::missing;
  std::uintmax_t expected_size = 0;
  std::uintmax_t found_size = 0;  // for size_changed
};

struct AlbumCheck {
  std::filesystem::path folder;
  bool from_record = false;  // no usable album.json: checked against the saved-photo record
  std::string data_problem;  // why album.json could not be used (UTF-8), or empty
  int photos_checked = 0;
  int photos_failed_at_download = 0;
  std::vector<PhotoFinding> findings;  // in album order
  bool whole() const { return data_problem.empty() && findings.empty(); }
};

struct BackupCheck {
  bool is_backup = false;          // the folder, or a folder in it, has album data or a record
  std::vector<AlbumCheck> albums;  // by folder name
  int photos_checked = 0;
  std::uintmax_t bytes_checked = 0;
  int albums_whole() const;
  bool whole() const { return is_backup && albums_whole() == static_cast<int>(albums.size()); }
};

// Checks an album folder, or an owner folder's album folders, reading the photos on up to
// `workers` threads. Runs on the caller's thread (a worker in the window). Once `stop` is set
// no further photo is read (the window closing); what is left unread counts as checked.
BackupCheck check_backup(const std::filesystem::path& folder, int workers = 2,
                         const std::atomic<bool>* stop = nullptr);

}  // namespace tamberlo
