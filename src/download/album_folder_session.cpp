// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/album_folder_session.h"

#include <chrono>
#include <utility>

#include "catalogue/pacing.h"
#include "download/download_log.h"
#include "download/download_plan.h"
#include "download/part_files.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

// How often a folder another process works on is looked at again.
constexpr std::chrono::milliseconds kFolderLockRetryWait{250};

}  // namespace

AlbumFolderSession::AlbumFolderSession(std::filesystem::path folder, DownloadObserver& observer,
                                       PartFiles& parts)
    : folder_(std::move(folder)), observer_(observer), parts_(parts) {}

// Keeps retrying every 250 ms while the attempt reports busy; any other attempt result ends the
// loop as success, so false comes only from a cancelled pacing wait.
bool AlbumFolderSession::lock(const Text& album_name, Pacing& pacing) {
  bool told = false;
  while (lock_.try_lock(folder_) == FolderLock::Attempt::busy) {
    if (!told) observer_.log(download_log::album_folder_busy(album_name));
    told = true;
    if (!pacing.wait(kFolderLockRetryWait)) return false;
  }
  return true;
}

void AlbumFolderSession::open(bool list_earlier_files) {
  // Leftover part files go before the record is read, so nothing half-written is taken for a saved
  // photo.
  parts_.remove_leftovers(folder_);
  record_ = read_saved_record(folder_);
  if (record_.damaged) {
    observer_.log(download_log::saved_record_damaged(folder_ / kSavedRecordName,
                                                     utf8_to_gbk(record_.problem)));
  } else if (record_.bad_lines > 0) {
    observer_.log(
        download_log::saved_record_lines_dropped(folder_ / kSavedRecordName, record_.bad_lines));
  }
  // The writer starts from the record just read; record() dereferences writer_, so open() must run
  // first.
  writer_.emplace(folder_, record_);
  // Without the flag the map stays empty and earlier_file_with_same_bytes always finds nothing.
  if (list_earlier_files) earlier_photo_files_ = photo_files_by_number(folder_);
}

const SavedPhotoEntry* AlbumFolderSession::saved_entry(const Text& path) const {
  return saved_entry_of(record_, folder_, path);
}

std::filesystem::path AlbumFolderSession::earlier_file_with_same_bytes(
    int number, const StagedPhoto& staged) const {
  const auto candidates = earlier_photo_files_.find(number);
  if (candidates == earlier_photo_files_.end()) return {};
  return file_with_same_bytes(candidates->second, staged);
}

bool AlbumFolderSession::record(const Text& path, const SavedPhoto& saved) {
  // Only the file name is stored, since entries are resolved against this folder.
  const WriteOutcome written =
      writer_->append({path, saved.path.filename().string(), saved.size, saved.sha256});
  if (written) return true;
  // Later failures return false without another log line.
  if (record_failure_told_) return false;
  record_failure_told_ = true;
  observer_.log(download_log::saved_record_not_written(saved.path.parent_path() / kSavedRecordName,
                                                       download_log::file_reason(written.kind())));
  return false;
}

}  // namespace tamberlo
