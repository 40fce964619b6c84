// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backup/album_manifest.h"
#include "backup/owner_manifest.h"
#include "text/text.h"

// The album folders of an owner folder as the backup finds them on the disk: how an album is
// found again by its id, and how owner.json is rebuilt when it is lost or damaged.
namespace tamberlo {

struct AlbumFolder {
  std::string name;                         // the folder's name in the owner folder (UTF-8)
  KeptFileOutcome<AlbumManifest> manifest;  // its album.json as read
};

// The real folders in the owner folder (never a symlink, nothing hidden), by name, each with its
// album.json.
std::vector<AlbumFolder> album_folders_of(const std::filesystem::path& owner_folder);

// The owner manifest the album folders give: one entry per album id their album.json name (the
// folder whose album.json was written first, when two name one id), in the order they were last
// backed up, no place in the service's list known.
OwnerManifest manifest_from_album_folders(std::string owner,
                                          const std::vector<AlbumFolder>& folders);

// An album folder owner.json may name: one plain name, a real folder (no symlink) in the owner
// folder.
bool is_album_folder(const std::filesystem::path& owner_folder, std::string_view name);

// Photo path (GBK) to the folder whose record of saved photos names it, over the folders without
// a usable album manifest: how a backup made by a program that kept none is found again.
// Read once for a whole batch, so adopting thousands of such folders costs one read of each.
std::unordered_map<Text, std::string> photos_in_records(const std::filesystem::path& owner_folder,
                                                        const std::vector<AlbumFolder>& folders);

}  // namespace tamberlo
