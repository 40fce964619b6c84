// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/album_data_keeper.h"

#include <chrono>
#include <thread>
#include <unordered_map>

#include "backup/album_data.h"
#include "backup/album_history.h"
#include "backup/backup_log.h"
#include "download/download_log.h"
#include "download/download_plan.h"
#include "download/folder_lock.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// Two processes saving one owner each write owner.json in turn; one holds it for a moment only.
constexpr int kOwnerLockAttempts = 300;
constexpr std::chrono::milliseconds kOwnerLockRetryWait{100};

std::string now_text() { return utc_timestamp(system_clock::now()); }

void hold_owner_folder(FolderLock& lock, const fs::path& owner_folder) {
  for (int attempt = 0; attempt < kOwnerLockAttempts; ++attempt) {
    if (lock.try_lock(owner_folder) != FolderLock::Attempt::busy) return;
    std::this_thread::sleep_for(kOwnerLockRetryWait);
  }
}

// What the service's list says of the albums the backup holds: their place, when it named them,
// and from when a whole list no longer does. An album never backed up gets no entry.
void follow_list(const DownloadPlan& plan, const std::string& now, OwnerManifest& manifest) {
  if (plan.listed_albums.empty() || plan.album_list_cut_short) {
    // Only the albums of this batch were seen; the rest of the list is not known.
    for (const AlbumEntry& album : plan.albums) {
      if (OwnerAlbum* entry = manifest.find(gbk_to_utf8(album.id))) {
        entry->last_seen = now;
        entry->missing_since.clear();
        if (entry->first_seen.empty()) entry->first_seen = now;
      }
    }
    return;
  }
  std::unordered_map<std::string, int> places;
  for (std::size_t at = 0; at < plan.listed_albums.size(); ++at) {
    places.emplace(gbk_to_utf8(plan.listed_albums[at].id), static_cast<int>(at) + 1);
  }
  for (OwnerAlbum& entry : manifest.albums) {
    const auto listed = places.find(entry.album_id);
    if (listed == places.end()) {
      if (entry.missing_since.empty()) entry.missing_since = now;
      continue;
    }
    const AlbumEntry& album = plan.listed_albums[static_cast<std::size_t>(listed->second - 1)];
    entry.place = listed->second;
    entry.name = gbk_to_utf8(album.name);
    entry.listed_count = leading_integer(album.listed_count);
    entry.last_seen = now;
    entry.missing_since.clear();
    if (entry.first_seen.empty()) entry.first_seen = now;
  }
}

}  // namespace

Text AlbumDataKeeper::batch_starting(const DownloadPlan& plan) {
  const std::lock_guard hold(mutex_);
  owner_folder_ = owner_folder_of(plan);
  folders_.reset();
  photos_in_records_.reset();
  changes_.clear();
  manifest_kept_aside_failed_ = false;
  OwnerManifestFile file = read_owner_manifest(owner_folder_);
  const std::string owner = gbk_to_utf8(plan.owner_account);
  switch (file.outcome) {
    case OwnerManifestRead::read:
      manifest_ = std::move(file.manifest);
      return {};
    case OwnerManifestRead::missing:
      // A backup begun before owner.json was kept: its album folders tell what it holds.
      manifest_ = manifest_from_album_folders(owner, folders_on_disk());
      return {};
    case OwnerManifestRead::unusable:
      break;
  }
  const fs::path damaged = owner_folder_ / kOwnerManifestName;
  std::error_code error;
  const fs::path aside = set_aside_damaged_file(damaged, now_text(), error);
  manifest_ = manifest_from_album_folders(owner, folders_on_disk());
  if (aside.empty()) {
    manifest_kept_aside_failed_ = true;
    return backup_log::owner_manifest_not_set_aside(damaged, utf8_to_gbk(file.problem),
                                                    download_log::file_reason(error));
  }
  return backup_log::owner_manifest_rebuilt(damaged, utf8_to_gbk(file.problem), aside);
}

const std::vector<AlbumFolder>& AlbumDataKeeper::folders_on_disk() {
  if (!folders_) folders_ = album_folders_of(owner_folder_);
  return *folders_;
}

KnownAlbumFolder AlbumDataKeeper::album_folder(const DownloadPlan&, const AlbumEntry& album,
                                               const std::vector<Text>& photo_paths) {
  const std::lock_guard hold(mutex_);
  const std::string id = gbk_to_utf8(album.id);
  const auto found = [&](const std::string& folder, const std::string& name) {
    return KnownAlbumFolder{owner_folder_ / path_from_utf8(folder), utf8_to_gbk(name)};
  };
  if (const OwnerAlbum* entry = manifest_.find(id);
      entry != nullptr && is_album_folder(owner_folder_, entry->folder)) {
    return found(entry->folder, entry->name);
  }
  for (const AlbumFolder& folder : folders_on_disk()) {
    if (folder.data.outcome == AlbumDataRead::read && folder.data.data.album_id == id) {
      return found(folder.name, folder.data.data.name);
    }
  }
  // A backup made before album data was kept: the folder whose record names its photos.
  if (photo_paths.empty()) return {};
  if (!photos_in_records_) photos_in_records_ = photos_in_records(owner_folder_, folders_on_disk());
  for (const Text& path : photo_paths) {
    const auto saved = photos_in_records_->find(path);
    if (saved != photos_in_records_->end() && is_album_folder(owner_folder_, saved->second)) {
      return found(saved->second, {});
    }
  }
  return {};
}

AlbumKept AlbumDataKeeper::album_downloaded(const DownloadPlan& plan, const AlbumReport& report) {
  const std::string now = now_text();
  AlbumData data = album_data_of(plan, report, system_clock::now());
  Text told;
  AlbumDataFile before = read_album_data(report.folder);
  if (before.outcome == AlbumDataRead::unusable) {
    // Damaged, or something planted under its name (a link is moved as itself, never
    // followed): set aside, never deleted, and the album data written afresh.
    const fs::path file = report.folder / kAlbumDataName;
    std::error_code error;
    const fs::path aside = set_aside_damaged_file(file, now, error);
    if (aside.empty()) {
      return {backup_log::album_data_not_written(file, download_log::file_reason(error)), true};
    }
    told = backup_log::album_data_set_aside(file, utf8_to_gbk(before.problem), aside);
  }
  AlbumChanges changes = carry_forward(
      before.outcome == AlbumDataRead::read ? &before.data : nullptr, data, report.photos_saved);
  // What the damaged file held is not known: no first backup either.
  if (before.outcome == AlbumDataRead::unusable) changes.first_backup = false;
  std::error_code error;
  if (!write_album_data(report.folder, data, error)) {
    return {told + backup_log::album_data_not_written(report.folder / kAlbumDataName,
                                                      download_log::file_reason(error)),
            true};
  }

  const std::lock_guard hold(mutex_);
  OwnerAlbum* entry = manifest_.find(data.album_id);
  if (entry == nullptr) {
    manifest_.albums.push_back({});
    entry = &manifest_.albums.back();
    entry->album_id = data.album_id;
    entry->place = report.album.serial;
  }
  entry->name = data.name;
  entry->listed_count = data.listed_count;
  entry->folder = utf8_from_path(
      (report.folder.has_filename() ? report.folder : report.folder.parent_path()).filename());
  entry->last_backup = data.downloaded_at;
  entry->last_changes = changes;
  changes_.push_back({data.name, changes});
  return {told, false};
}

BatchKept AlbumDataKeeper::batch_ended(const DownloadPlan& plan, const DownloadReport&) {
  const std::lock_guard hold(mutex_);
  BatchKept kept;
  const std::string now = now_text();
  if (manifest_.owner.empty()) manifest_.owner = gbk_to_utf8(plan.owner_account);
  FolderLock owner_lock;
  hold_owner_folder(owner_lock, owner_folder_);
  // Another process may have written it since the batch began: none of its albums is lost.
  if (OwnerManifestFile on_disk = read_owner_manifest(owner_folder_);
      on_disk.outcome == OwnerManifestRead::read) {
    for (OwnerAlbum& album : on_disk.manifest.albums) {
      if (manifest_.find(album.album_id) == nullptr) manifest_.albums.push_back(std::move(album));
    }
  }
  const OwnerManifest before = manifest_;
  follow_list(plan, now, manifest_);
  manifest_.put_in_service_order();

  std::vector<const OwnerAlbum*> newly_missing;
  for (const OwnerAlbum& album : manifest_.albums) {
    const OwnerAlbum* was = before.find(album.album_id);
    if (!album.missing_since.empty() && was != nullptr && was->missing_since.empty()) {
      newly_missing.push_back(&album);
    }
  }
  std::vector<std::pair<Text, AlbumChanges>> albums_changed;
  for (const AlbumChange& change : changes_) {
    if (change.changes.any()) albums_changed.emplace_back(utf8_to_gbk(change.name), change.changes);
  }
  std::vector<std::pair<Text, Text>> missing;
  for (const OwnerAlbum* album : newly_missing) {
    missing.emplace_back(utf8_to_gbk(album->name), utf8_to_gbk(album->folder));
  }
  kept.log = backup_log::changes_since_last_backup(albums_changed, missing);

  // No album backed up yet, nothing to keep (the owner folder may not even exist).
  if (manifest_.albums.empty()) return kept;
  const fs::path file = owner_folder_ / kOwnerManifestName;
  std::error_code error;
  if (manifest_kept_aside_failed_) {
    kept.owner_data_failed = true;
  } else if (!write_owner_manifest(owner_folder_, manifest_, error)) {
    kept.owner_data_failed = true;
    kept.log = backup_log::owner_manifest_not_written(file, download_log::file_reason(error)) +
               kept.log;
  }
  return kept;
}

}  // namespace tamberlo
