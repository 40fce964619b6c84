// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>

#include "download/folder_lock.h"
#include "download/photo_file.h"
#include "download/saved_record.h"
#include "text/text.h"

// One album folder while an album's photos are saved in it: held under the folder's lock, rid
// of what a killed run left half-written, and with the record of the photos saved there.
namespace tamberlo {

class DownloadObserver;
class Pacing;
class PartFiles;

class AlbumFolderSession final {
 public:
  AlbumFolderSession(std::filesystem::path folder, DownloadObserver& observer, PartFiles& parts);
  AlbumFolderSession(const AlbumFolderSession&) = delete;
  AlbumFolderSession& operator=(const AlbumFolderSession&) = delete;

  // Waits, told once, while another process works on the folder; false when the wait was
  // cancelled.
  bool lock(const Text& album_name, Pacing& pacing);
  // Under the lock: what a killed run left half-written goes, and what it saved is known from
  // the record. Only under the lock is another process's photo in flight never taken, and what
  // it saved meanwhile known. With `list_earlier_files`, the photo files the folder holds now
  // are listed too (earlier_file_with_same_bytes).
  void open(bool list_earlier_files);

  const std::filesystem::path& folder() const { return folder_; }
  // The record's entry of the photo at this path whose file is still whole; null when none.
  const SavedPhotoEntry* saved_entry(const Text& path) const;
  // An earlier run's photo file of this number that holds exactly the staged photo's bytes, as
  // the folder held them when the album began; empty when none.
  std::filesystem::path earlier_file_with_same_bytes(int number, const StagedPhoto& staged) const;
  // Only once the photo is in place, so the record never names a photo that is not there.
  // False when the record could not take it (told once per album).
  bool record(const Text& path, const SavedPhoto& saved);

 private:
  std::filesystem::path folder_;
  DownloadObserver& observer_;
  PartFiles& parts_;
  FolderLock lock_;
  SavedRecord record_;
  std::optional<SavedRecordWriter> writer_;
  PhotoFilesByNumber earlier_photo_files_;
  bool record_failure_told_ = false;
};

}  // namespace tamberlo
