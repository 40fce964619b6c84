// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/owner_manifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "backup/bounded_json.h"
#include "backup/json_lines.h"
#include "files/guarded_write.h"

namespace tamberlo {
namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

// An album entry holds about fifteen values; a million values is an owner of 60 000 albums.
constexpr KeptDocumentShape kOwnerManifestShape{
    {kOwnerManifestMaxBytes, 8, 2'000'000}, kOwnerManifestFormat, "albums"};

// Only fields that differ from AlbumChanges' defaults are written, so an album a run left
// unchanged gets an empty object.
ordered changes_json(const AlbumChanges& changes) {
  ordered entry = ordered::object();
  if (changes.first_backup) entry["first_backup"] = true;
  if (changes.photos_added > 0) entry["photos_added"] = changes.photos_added;
  if (changes.photos_gone > 0) entry["photos_gone"] = changes.photos_gone;
  if (!changes.renamed_from.empty()) entry["renamed_from"] = changes.renamed_from;
  return entry;
}

// An album entry's fields in the order they are written, handed to `use` (the writer or the
// reader): one list for both, so a field added is read back. An entry is nothing without its id
// and folder.
template <typename Album, typename Use>
auto with_album_fields(Album& album, Use use) {
  return use(required_field("album_id", album.album_id), optional_field("name", album.name),
             optional_field("listed_count", album.listed_count),
             required_field("folder", album.folder), optional_field("place", album.place),
             optional_field("first_seen", album.first_seen),
             optional_field("last_seen", album.last_seen),
             optional_field("missing_since", album.missing_since),
             optional_field("last_backup", album.last_backup));
}

ordered album_json(const OwnerAlbum& album) {
  ordered entry =
      with_album_fields(album, [](const auto&... fields) { return json_of_fields(fields...); });
  // last_changes is a nested object outside the shared field list, so it is added after the other
  // fields and written even when empty.
  entry["last_changes"] = changes_json(album.last_changes);
  return entry;
}

// Reads the four names changes_json writes; a last_changes that is no object fails with the reason
// in `problem`.
bool parse_changes(const json& entry, AlbumChanges& changes, std::string& problem) {
  if (!entry.is_object()) {
    problem = "“last_changes”不是对象";
    return false;
  }
  return take_json_fields(entry, problem, optional_field("first_backup", changes.first_backup),
                          optional_field("photos_added", changes.photos_added),
                          optional_field("photos_gone", changes.photos_gone),
                          optional_field("renamed_from", changes.renamed_from));
}

bool parse_album(const json& entry, OwnerAlbum& album, std::string& problem) {
  if (!entry.is_object()) {
    problem = "相册条目不是对象";
    return false;
  }
  // The reader goes through the same field list as album_json, so both agree on every name and on
  // which fields are required.
  const bool read = with_album_fields(
      album, [&](const auto&... fields) { return take_json_fields(entry, problem, fields...); });
  if (!read) return false;
  const auto changes = entry.find("last_changes");
  // An entry without last_changes is accepted with default changes; one whose last_changes fails
  // to read makes the whole entry fail.
  return changes == entry.end() || parse_changes(*changes, album.last_changes, problem);
}

}  // namespace

// A linear search that returns the first album with that id, or nullptr; parse_owner_manifest
// rejects repeated ids.
OwnerAlbum* OwnerManifest::find(std::string_view album_id) {
  const auto found = std::find_if(albums.begin(), albums.end(), [&](const OwnerAlbum& album) {
    return album.album_id == album_id;
  });
  return found == albums.end() ? nullptr : &*found;
}

const OwnerAlbum* OwnerManifest::find(std::string_view album_id) const {
  // Reuses the mutable search, which changes nothing, and hands the pointer back as const.
  return const_cast<OwnerManifest*>(this)->find(album_id);
}

void OwnerManifest::put_in_service_order() {
  std::stable_sort(albums.begin(), albums.end(), [](const OwnerAlbum& a, const OwnerAlbum& b) {
    // An album counts as listed only when it is not marked missing and has a place, so place 0
    // falls among the missing; listed ones go first by ascending place, and two unlisted compare
    // equal so stable_sort keeps their order. Example: A place 2, B place 1 but missing, C place 1
    // gives C, A, B.
    const bool a_listed = a.missing_since.empty() && a.place > 0;
    const bool b_listed = b.missing_since.empty() && b.place > 0;
    if (a_listed != b_listed) return a_listed;
    return a_listed && a.place < b.place;
  });
}

std::string owner_manifest_json(const OwnerManifest& manifest) {
  // One line per album, as album.json has one per photo.
  std::vector<ordered> albums;
  // Entries are built in the vector's order, so the file keeps whatever order the manifest holds;
  // format and owner form the head.
  albums.reserve(manifest.albums.size());
  for (const OwnerAlbum& album : manifest.albums) albums.push_back(album_json(album));
  return json_lines({{"format", manifest.format}, {"owner", manifest.owner}}, "albums", albums);
}

Outcome<OwnerManifest> parse_owner_manifest(std::string_view text) {
  // The bounded parse comes first; its failure is passed back unchanged.
  const Outcome<json> document = parse_kept_document(text, kOwnerManifestShape);
  if (!document) return document.failure();
  OwnerManifest manifest;
  std::string problem;
  if (!take_json_fields(*document, problem, required_field("owner", manifest.owner))) {
    return failure(std::move(problem));
  }
  // Albums are read in file order; the first unreadable entry or repeated id fails the whole
  // manifest, so no partial manifest is returned.
  for (const json& entry : document->at("albums")) {
    OwnerAlbum album;
    if (!parse_album(entry, album, problem)) return failure(std::move(problem));
    if (manifest.find(album.album_id) != nullptr) {
      return failure("相册 " + album.album_id + " 出现两次");
    }
    manifest.albums.push_back(std::move(album));
  }
  return manifest;
}

KeptFileOutcome<OwnerManifest> read_owner_manifest(const std::filesystem::path& owner_folder) {
  return read_kept_document(owner_folder / kOwnerManifestName, kOwnerManifestMaxBytes,
                            parse_owner_manifest);
}

WriteOutcome write_owner_manifest(const std::filesystem::path& owner_folder,
                                  const OwnerManifest& manifest) {
  return write_kept_file(owner_folder / kOwnerManifestName, owner_manifest_json(manifest));
}

Outcome<std::filesystem::path, std::error_code> set_aside_damaged_file(
    const std::filesystem::path& file, std::string_view when) {
  // '-' and ':' are dropped from `when`, leaving a stamp that fits in a file name.
  std::string stamp;
  for (const char c : when) {
    if (c != '-' && c != ':') stamp += c;
  }
  const std::string base = file.filename().string() + ".damaged-" + stamp;
  // Attempt 1 uses the plain name, later ones add "-2" up to "-999"; symlink_status sees a
  // dangling symlink as taken, and an error while checking leaves the decision to the rename.
  for (int attempt = 1; attempt < 1000; ++attempt) {
    const std::filesystem::path aside =
        file.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ignored))) continue;
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    // A failed rename ends the search at once with the system's error; only names already present
    // move on to the next number.
    if (error) return write_failure(error);
    return aside;
  }
  return write_failure(std::make_error_code(std::errc::file_exists));
}

}  // namespace tamberlo
