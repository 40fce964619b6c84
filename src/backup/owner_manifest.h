// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "backup/bounded_json.h"
#include "files/guarded_write.h"
#include "text/outcome.h"

// The owner manifest kept in the owner folder ("owner.json", docs/album-manifest.md): every album
// ever backed up from the owner, with its id, what the service called it last, its folder, its
// place in the service's list and when the list named it. Entries are never dropped: an album
// the list no longer names stays, marked. Every text in it is UTF-8.
namespace tamberlo {

inline constexpr char kOwnerManifestName[] = "owner.json";
inline constexpr int kOwnerManifestFormat = 1;
// About 500 bytes an album: 100 000 albums stay far below.
inline constexpr std::uintmax_t kOwnerManifestMaxBytes = 64u << 20;

// What one download of an album changed against the backup before it.
struct AlbumChanges {
  bool first_backup = false;
  int photos_added = 0;      // saved now, named by no earlier run
  int photos_gone = 0;       // named before, no longer by the service (kept on the disk)
  std::string renamed_from;  // the name before, when the service's name changed
  bool any() const {
    return first_backup || photos_added > 0 || photos_gone > 0 || !renamed_from.empty();
  }
};

struct OwnerAlbum {
  std::string album_id;
  std::string name;  // as the service gave it last
  int listed_count = 0;
  std::string folder;         // the album folder's name in the owner folder
  int place = 0;              // in the service's list when it was last listed, from 1
  std::string first_seen;     // UTC, ISO 8601; empty when never seen in a list
  std::string last_seen;      // the last list that named it
  std::string missing_since;  // the first whole list without it; empty while listed
  std::string last_backup;    // the end of its last download
  AlbumChanges last_changes;  // what that download changed
};

struct OwnerManifest {
  int format = kOwnerManifestFormat;
  std::string owner;
  // The albums listed, in the service's order, then those the list no longer names.
  std::vector<OwnerAlbum> albums;

  OwnerAlbum* find(std::string_view album_id);
  const OwnerAlbum* find(std::string_view album_id) const;
  // Listed albums by their place, then those missing from the list (in the order they had).
  void put_in_service_order();
};

std::string owner_manifest_json(const OwnerManifest& manifest);
// The manifest in a JSON text (bounded in size, depth and values); a failure says why it is none.
Outcome<OwnerManifest> parse_owner_manifest(std::string_view json);

// The owner folder's owner.json; only a regular file (never through a symlink), size-capped.
KeptFileOutcome<OwnerManifest> read_owner_manifest(const std::filesystem::path& owner_folder);

// Replaces owner.json whole: written under another name and moved in place (over a planted
// symlink, never through it).
WriteOutcome write_owner_manifest(const std::filesystem::path& owner_folder,
                                  const OwnerManifest& manifest);

// Moves a damaged file out of the way, never deleting it: "owner.json" becomes
// "owner.json.damaged-20261213T080000Z" (a number added when that is taken). The path it went
// to; a failure's kind is the system's error. A symlink is moved as itself.
Outcome<std::filesystem::path, std::error_code> set_aside_damaged_file(
    const std::filesystem::path& file, std::string_view when);

}  // namespace tamberlo
