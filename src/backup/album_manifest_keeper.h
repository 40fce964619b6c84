// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backup/album_folders.h"
#include "backup/owner_manifest.h"
#include "download/album_keeper.h"

namespace tamberlo {

// Keeps what a backup holds beside its photos, batch after batch: finds each album's folder by
// its id (owner.json, then the album folders' album.json, then for a backup made before either
// existed the photo paths of their records), writes each downloaded album's album.json with
// every photo an earlier run kept (those the service no longer names marked, never dropped),
// and at the end of the batch owner.json, with what changed. A front end puts one in the
// DownloadContext of each batch. Safe from several album workers at once.
class AlbumManifestKeeper final : public AlbumKeeper {
 public:
  Text batch_starting(const DownloadPlan& plan) override;
  KnownAlbumFolder album_folder(const DownloadPlan& plan, const AlbumEntry& album,
                                const std::vector<Text>& photo_paths) override;
  AlbumKept album_downloaded(const DownloadPlan& plan, const AlbumReport& report) override;
  BatchKept batch_ended(const DownloadPlan& plan, const DownloadReport& report) override;

 private:
  struct AlbumChange {
    std::string name;  // as the service gives it now (UTF-8)
    AlbumChanges changes;
  };

  const std::vector<AlbumFolder>& folders_on_disk();

  std::mutex mutex_;
  std::filesystem::path owner_folder_;
  OwnerManifest manifest_;  // as read when the batch began, then as its albums went
  // owner.json was damaged and could not be set aside: it is not written over.
  bool manifest_kept_aside_failed_ = false;
  std::optional<std::vector<AlbumFolder>> folders_;  // read when first needed
  // Photo paths the records of folders without an album manifest name, read when first needed.
  std::optional<std::unordered_map<Text, std::string>> photos_in_records_;
  std::vector<AlbumChange> changes_;  // in the order the albums ended
};

}  // namespace tamberlo
