// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/album_folders.h"

#include <algorithm>

#include "download/saved_record.h"
#include "text/utf8_path.h"

namespace tamberlo {

namespace fs = std::filesystem;

std::vector<AlbumFolder> album_folders_of(const fs::path& owner_folder) {
  std::vector<AlbumFolder> folders;
  std::error_code error;
  // An error opening or stepping through the folder ends the loop without a report, and the
  // folders found so far are returned.
  for (fs::directory_iterator it(owner_folder, error), end; !error && it != end;
       it.increment(error)) {
    // A symlinked folder may lead out of the backup: only real folders are albums.
    std::error_code status_error;
    // symlink_status never follows a link, and a status error reads as not a folder, so the entry
    // is skipped.
    if (!fs::is_directory(it->symlink_status(status_error))) continue;
    const std::string name = utf8_from_path(it->path().filename());
    if (name.starts_with(".")) continue;
    // Each folder's album.json is read here, once, for every later use.
    folders.push_back({name, read_album_manifest(it->path())});
  }
  // Sorting by name makes the result independent of the order the file system lists entries in.
  std::sort(folders.begin(), folders.end(),
            [](const AlbumFolder& a, const AlbumFolder& b) { return a.name < b.name; });
  return folders;
}

OwnerManifest manifest_from_album_folders(std::string owner,
                                          const std::vector<AlbumFolder>& folders) {
  std::vector<const AlbumFolder*> with_data;
  for (const AlbumFolder& folder : folders) {
    // Only folders with a readable album.json and a non-empty album id count.
    if (folder.manifest && !folder.manifest->album_id.empty()) {
      with_data.push_back(&folder);
    }
  }
  // The timestamps are fixed-width UTC text, so they sort by time as strings. stable_sort keeps
  // name order for equal times.
  std::stable_sort(with_data.begin(), with_data.end(),
                   [](const AlbumFolder* a, const AlbumFolder* b) {
                     return a->manifest->downloaded_at < b->manifest->downloaded_at;
                   });
  OwnerManifest manifest;
  manifest.owner = std::move(owner);
  for (const AlbumFolder* folder : with_data) {
    const AlbumManifest& data = *folder->manifest;
    // When two folders name one id, the one earlier in this order, with the earliest
    // downloaded_at, keeps it.
    if (manifest.find(data.album_id) != nullptr) continue;
    // An empty owner from the caller takes the owner of the first album.json used.
    if (manifest.owner.empty()) manifest.owner = data.owner;
    OwnerAlbum album;
    album.album_id = data.album_id;
    album.name = data.name;
    album.listed_count = data.listed_count;
    album.folder = folder->name;
    album.last_backup = data.downloaded_at;
    manifest.albums.push_back(std::move(album));
  }
  return manifest;
}

bool is_album_folder(const fs::path& owner_folder, std::string_view name) {
  // Non-plain or hidden names are refused before the disk is touched, and symlink_status refuses a
  // link even when it points to a folder.
  if (!is_plain_file_name(name) || name.starts_with(".")) return false;
  std::error_code error;
  return fs::is_directory(
      fs::symlink_status(owner_folder / path_from_utf8(std::string(name)), error));
}

std::unordered_map<Text, std::string> photos_in_records(const fs::path& owner_folder,
                                                        const std::vector<AlbumFolder>& folders) {
  std::unordered_map<Text, std::string> found;
  for (const AlbumFolder& folder : folders) {
    // Only folders with no album.json at all are searched, and folders with damaged records are
    // skipped.
    if (folder.manifest) continue;
    const SavedRecord record = read_saved_record(owner_folder / path_from_utf8(folder.name));
    if (record.damaged) continue;
    // The first folder (by name) that saved a photo keeps it.
    for (const SavedPhotoEntry& entry : record.entries)
      found.emplace(entry.photo_path, folder.name);
  }
  return found;
}

}  // namespace tamberlo
