// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/backup_repair.h"

#include <chrono>
#include <string>
#include <system_error>

#include "backup/backup_check.h"
#include "backup/backup_log.h"
#include "catalogue/album_protocol.h"
#include "catalogue/pacing.h"
#include "download/download_log.h"
#include "download/folder_lock.h"
#include "download/photo_fetch.h"
#include "download/photo_file.h"
#include "http/transfer_gate.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Attempts per photo. Before attempt n (n > 1) the wait is kPhotoRetryWait × (n − 1), so the third
// attempt waits twice as long as the second.
constexpr int kPhotoAttempts = 3;
// How often a folder another process works on is looked at again.
constexpr milliseconds kFolderLockRetryWait{250};
// Copies of one photo set aside before this one: far more than any backup sees.
constexpr int kSetAsideNames = 1000;

// symlink_status does not follow links, so a symlink counts as taken even when it is dangling. A
// status error counts as free.
bool name_taken(const fs::path& file) {
  std::error_code error;
  return fs::symlink_status(file, error).type() != fs::file_type::not_found && !error;
}

// The album folder's ".damaged", made when missing; a planted symlink is never gone through.
bool damaged_folder(const fs::path& album_folder, fs::path& folder, std::error_code& error) {
  // create_directory reports no error when a directory already stands there, so a folder left by
  // an earlier repair is reused.
  folder = album_folder / kDamagedFolderName;
  fs::create_directory(folder, error);
  if (error) return false;
  // symlink_status rather than status, so a symlink named ".damaged" is refused even when it
  // points to a directory.
  if (fs::symlink_status(folder, error).type() != fs::file_type::directory) {
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

// What stands under the photo's name goes into ".damaged" under its own name, or with a number
// added when an earlier copy took it. The path it went to, relative to the album folder.
fs::path set_aside(const fs::path& album_folder, const fs::path& file, std::error_code& error) {
  fs::path folder;
  if (!damaged_folder(album_folder, folder, error)) return {};
  // The first try keeps the name; later tries add ".2", ".3" and so on, so a.jpg then a.jpg.2.
  // Only file_exists moves on to the next number, and any other error ends with an empty path.
  // When all 1000 names are taken, the result is empty and error still holds file_exists.
  for (int copy = 1; copy <= kSetAsideNames; ++copy) {
    fs::path name = file.filename();
    if (copy > 1) name += "." + std::to_string(copy);
    // Cleared so the check below sees only this move's error.
    error.clear();
    if (move_without_replacing(file, folder / name, error))
      return fs::path(kDamagedFolderName) / name;
    if (error != std::errc::file_exists) return {};
  }
  return {};
}

// The size must match. When no SHA-256 was recorded, the size alone decides.
bool same_as_recorded(const StagedPhoto& staged, const PhotoFinding& photo) {
  if (staged.size() != photo.expected_size) return false;
  return photo.expected_sha256.empty() || staged.sha256() == photo.expected_sha256;
}

// Repairs the findings of one album. The stop is shared through report_.cancelled, which
// repair_backup reads after each album.
class AlbumRepair final {
 public:
  AlbumRepair(const AlbumCheck& album, RepairContext& context, RepairReport& report)
      : album_(album), context_(context), report_(report) {}

  // The gate is checked before every photo. flush_photo_names runs only when every finding was
  // handled, not after a cancellation.
  void run() {
    if (!lock_folder()) return;
    for (const PhotoFinding& photo : album_.findings) {
      if (!context_.gate.pass()) return cancel();
      repair(photo);
      if (report_.cancelled) return;
    }
    flush_photo_names(album_.folder);
  }

 private:
  // Waits, told once, while a download works in the folder.
  bool lock_folder() {
    bool told = false;
    while (lock_.try_lock(album_.folder) == FolderLock::Attempt::busy) {
      if (!told) context_.log(download_log::album_folder_busy(utf8_to_gbk(album_.name.bytes)));
      told = true;
      // A pause that ends early (the gate cancelled) counts as cancellation, so the repair never
      // runs without the lock.
      if (!context_.pacing.wait(kFolderLockRetryWait)) {
        cancel();
        return false;
      }
    }
    return true;
  }

  // Steps: refuse a source off the image hosts, fetch with retries, compare with the record, set
  // aside what stands at the name, then place. Each refusal counts once in not_repaired.
  void repair(const PhotoFinding& photo) {
    if (photo.source.empty()) return not_repaired(photo, backup_log::no_recorded_source());
    const Text path = photo_path_of_address(context_.hosts, photo.source);
    // The request carries the login: only the image hosts get it, as in a download.
    if (!is_plain_file_name(photo.file.bytes) || path.empty() ||
        !photo_stays_on_image_hosts(context_.hosts, path)) {
      return not_repaired(photo, backup_log::source_not_on_image_hosts());
    }
    PhotoAnswer fetched;
    for (int attempt = 1; attempt <= kPhotoAttempts; ++attempt) {
      // Each attempt checks the gate before fetching and checks for cancellation after. The
      // kPhotoWait pause follows every fetch, successful or not, keeping the download pace.
      if (attempt > 1 && !context_.pacing.wait(kPhotoRetryWait * (attempt - 1))) return cancel();
      if (!context_.gate.pass()) return cancel();
      fetched = fetch_photo_at(photo.source, {album_.folder, context_.part_files}, route());
      if (context_.gate.cancelled()) return cancel();
      if (!context_.pacing.wait(kPhotoWait)) return cancel();
      if (fetched.ok) break;
    }
    // After the last failed attempt, its reason is the one reported.
    if (!fetched.ok) return not_repaired(photo, fetched.reason);
    StagedPhoto staged = finish_photo(std::move(*fetched.photo));
    // An empty digest means the staged bytes could not be read back; it is reported as an I/O
    // error.
    if (staged.sha256().empty()) {
      return not_repaired(photo, backup_log::not_put_back(download_log::file_reason(
                                     std::make_error_code(std::errc::io_error))));
    }
    if (!same_as_recorded(staged, photo)) {
      return not_repaired(photo, backup_log::photo_differs_on_service());
    }
    const fs::path file = album_.folder / path_from_utf8(photo.file.bytes);
    fs::path moved;
    // Only an existing entry is set aside. Otherwise moved stays empty, and photo_repaired leaves
    // out the set-aside clause.
    if (name_taken(file)) {
      std::error_code error;
      moved = set_aside(album_.folder, file, error);
      if (moved.empty()) {
        return not_repaired(photo, backup_log::not_set_aside(download_log::file_reason(error)));
      }
    }
    const SavedPhoto saved = place_photo_as(std::move(staged), file);
    if (!saved.saved) {
      return not_repaired(photo, backup_log::not_put_back(download_log::file_reason(saved.error)));
    }
    ++report_.repaired;
    context_.log(backup_log::photo_repaired(album_, photo, moved));
  }

  RequestRoute route() { return {context_.http, context_.gate, connection_}; }

  void not_repaired(const PhotoFinding& photo, const Text& why) {
    ++report_.not_repaired;
    context_.log(backup_log::photo_not_repaired(album_, photo, why));
  }

  void cancel() { report_.cancelled = true; }

  const AlbumCheck& album_;
  RepairContext& context_;
  RepairReport& report_;
  FolderLock lock_;
  std::shared_ptr<Connection> connection_;  // the client's pool
};

}  // namespace

// Only photo findings count; album-level problems are not fetched.
int photos_to_repair(const BackupCheck& check) {
  int photos = 0;
  for (const AlbumCheck& album : check.albums) photos += static_cast<int>(album.findings.size());
  return photos;
}

// Logs the planned count, then repairs albums with findings in the check's order, stopping at the
// first cancellation. The counts gathered so far stay in the report even when cancelled.
RepairReport repair_backup(const BackupCheck& check, RepairContext& context) {
  RepairReport report;
  context.log(backup_log::repair_starting(photos_to_repair(check)));
  for (const AlbumCheck& album : check.albums) {
    if (album.findings.empty()) continue;
    AlbumRepair(album, context, report).run();
    if (report.cancelled) break;
  }
  context.log(report.cancelled ? backup_log::repair_cancelled()
                               : backup_log::repair_total(report.repaired, report.not_repaired));
  return report;
}

}  // namespace tamberlo
