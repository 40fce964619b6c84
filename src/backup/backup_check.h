// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/service_hosts.h"
#include "text/text.h"
#include "text/utf8_text.h"

// The check of a backup against its records: every photo an album's album.json names as saved
// is there, with the size and SHA-256 it was saved with and a picture's structure still whole.
// An album folder without album.json (saved by a version that wrote none) is checked against
// its saved-photo record instead, as far as that tells. An album folder that holds neither is
// a finding of its own. Photos that failed at the download are told, but the backup holds what
// its records say it holds: they do not make it broken. The photos are read in pieces, so a
// photo of any size costs the same memory, and a stop request is heeded between pieces.
namespace tamberlo {

// The check's JSON and log name each fault by its place in this list: add new ones at the end.
enum class PhotoFault {
  missing,           // no file of that name
  not_regular,       // a folder, a symlink, a device under the name
  unreadable,        // the system would not give its bytes
  size_changed,      // another size than saved (cut short, or grown)
  content_changed,   // the same size, other bytes
  structure_broken,  // the bytes saved are no whole picture
};

struct PhotoFinding {
  Utf8Text file;  // in the album folder
  PhotoFault fault = PhotoFault::missing;
  std::uintmax_t expected_size = 0;
  std::uintmax_t found_size = 0;  // for size_changed
  std::string expected_sha256;    // as recorded; empty where the record kept none
  Text source;                    // GBK: the address its bytes came from, as recorded
};

enum class AlbumFault {
  none,
  folder_missing,  // the owner's manifest names the album; its folder is gone
  no_records,      // the folder holds neither album.json nor a record of saved photos
};

struct AlbumCheck {
  std::filesystem::path folder;
  // How the lines name the album: its folder's name, after its owner folder's when a save
  // location of several owners was checked ("demo/春游3").
  Utf8Text name;
  AlbumFault fault = AlbumFault::none;
  bool from_record = false;     // no usable album.json: checked against the saved-photo record
  Utf8Text data_problem;        // why album.json could not be used, or empty
  bool record_damaged = false;  // and the record of saved photos could not be read either
  int photos_checked = 0;
  int photos_failed_at_download = 0;
  std::vector<PhotoFinding> findings;  // in album order
  bool whole() const {
    return fault == AlbumFault::none && data_problem.empty() && !record_damaged && findings.empty();
  }
};

// What the check as a whole comes to; the command line's exit status follows it.
// The check's JSON names each verdict by its place in this list: add new ones at the end.
enum class CheckVerdict {
  whole,       // everything the records name is there, whole
  damaged,     // something missing, changed or damaged
  no_backup,   // no album manifest, no record, no owner manifest anywhere in the folder
  incomplete,  // whole as recorded, but photos the service listed were never saved
  stopped,     // a stop request ended the check before it was done
};

struct BackupCheck {
  bool is_backup = false;  // the folder, or a folder in it, has an album manifest or a record
  bool stopped = false;    // asked to stop before every photo was read
  std::vector<AlbumCheck> albums;  // by owner, then by folder name
  int photos_checked = 0;
  std::uintmax_t bytes_checked = 0;
  int albums_whole() const;
  int photos_failed_at_download() const;
  bool whole() const { return is_backup && albums_whole() == static_cast<int>(albums.size()); }
  CheckVerdict verdict() const;
};

// Whether the folder is an album folder, an owner folder or a save location that holds one: what
// check_backup would find albums in, known without reading a photo.
bool holds_backup(const std::filesystem::path& folder);

// A file name from the records that names a file in the album folder itself, never one that
// would lead out of it.
bool is_plain_file_name(const std::string& name);

// Checks an album folder, an owner folder's album folders, or each owner folder's of a save
// location, reading the photos on up to `workers` threads. Runs on the caller's thread (a
// worker in the window). Once `stop` is set no further piece of a photo is read and the
// result is marked stopped. A photo known from the record of saved photos alone is taken to come
// from its path on the image host of `hosts`.
BackupCheck check_backup(const std::filesystem::path& folder, int workers = 2,
                         const std::atomic<bool>* stop = nullptr, const ServiceHosts& hosts = {});

}  // namespace tamberlo
