// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/album_history.h"

#include <unordered_set>

namespace tamberlo {

AlbumChanges carry_forward(const AlbumManifest* before, AlbumManifest& now, int photos_saved_now) {
  AlbumChanges changes;
  // With no earlier data this is the first backup, and every photo saved now counts as added.
  if (before == nullptr) {
    changes.first_backup = true;
    changes.photos_added = photos_saved_now;
    return changes;
  }
  if (before->name != now.name) changes.renamed_from = before->name;

  std::unordered_set<std::string> named_now;
  // Identities named now include failed photos, so a photo still listed but not fetched is not
  // carried forward.
  for (const AlbumManifestPhoto& photo : now.photos) named_now.insert(photo_identity(photo));
  std::unordered_set<std::string> saved_before;
  for (const AlbumManifestPhoto& photo : before->photos) {
    if (!photo.failed) saved_before.insert(photo_identity(photo));
  }
  for (const AlbumManifestPhoto& photo : now.photos) {
    // A photo that failed before and is saved now counts as added.
    if (!photo.failed && !saved_before.contains(photo_identity(photo))) ++changes.photos_added;
  }
  // Only what was saved has a file to keep; a photo that never came and is gone is forgotten.
  for (const AlbumManifestPhoto& photo : before->photos) {
    const std::string identity = photo_identity(photo);
    // An empty identity cannot be matched, so such a photo is dropped.
    if (photo.failed || identity.empty() || named_now.contains(identity)) continue;
    AlbumManifestPhoto kept = photo;
    // last_seen is set, and the photo counted as gone, only in the backup where it first
    // disappears.
    if (!kept.gone_from_service()) {
      kept.last_seen = before->downloaded_at;
      ++changes.photos_gone;
    }
    // Inserting the identity keeps a duplicate in the earlier list from being carried twice.
    named_now.insert(identity);
    now.photos.push_back(std::move(kept));
  }
  return changes;
}

}  // namespace tamberlo
