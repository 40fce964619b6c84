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
constexpr JsonBounds kOwnerManifestBounds{kOwnerManifestMaxBytes, 8, 2'000'000};

ordered changes_json(const AlbumChanges& changes) {
  ordered entry = ordered::object();
  if (changes.first_backup) entry["first_backup"] = true;
  if (changes.photos_added > 0) entry["photos_added"] = changes.photos_added;
  if (changes.photos_gone > 0) entry["photos_gone"] = changes.photos_gone;
  if (!changes.renamed_from.empty()) entry["renamed_from"] = changes.renamed_from;
  return entry;
}

ordered album_json(const OwnerAlbum& album) {
  return {
      {"album_id", album.album_id},
      {"name", album.name},
      {"listed_count", album.listed_count},
      {"folder", album.folder},
      {"place", album.place},
      {"first_seen", album.first_seen},
      {"last_seen", album.last_seen},
      {"missing_since", album.missing_since},
      {"last_backup", album.last_backup},
      {"last_changes", changes_json(album.last_changes)},
  };
}

bool parse_changes(const json& entry, AlbumChanges& changes, std::string& problem) {
  if (!entry.is_object()) {
    problem = "“last_changes”不是对象";
    return false;
  }
  return take_optional_json_field(entry, "first_backup", changes.first_backup, problem) &&
         take_optional_json_field(entry, "photos_added", changes.photos_added, problem) &&
         take_optional_json_field(entry, "photos_gone", changes.photos_gone, problem) &&
         take_optional_json_field(entry, "renamed_from", changes.renamed_from, problem);
}

bool parse_album(const json& entry, OwnerAlbum& album, std::string& problem) {
  if (!entry.is_object()) {
    problem = "相册条目不是对象";
    return false;
  }
  if (!take_json_field(entry, "album_id", album.album_id, problem) ||
      !take_json_field(entry, "folder", album.folder, problem) ||
      !take_optional_json_field(entry, "name", album.name, problem) ||
      !take_optional_json_field(entry, "listed_count", album.listed_count, problem) ||
      !take_optional_json_field(entry, "place", album.place, problem) ||
      !take_optional_json_field(entry, "first_seen", album.first_seen, problem) ||
      !take_optional_json_field(entry, "last_seen", album.last_seen, problem) ||
      !take_optional_json_field(entry, "missing_since", album.missing_since, problem) ||
      !take_optional_json_field(entry, "last_backup", album.last_backup, problem)) {
    return false;
  }
  const auto changes = entry.find("last_changes");
  return changes == entry.end() || parse_changes(*changes, album.last_changes, problem);
}

}  // namespace

OwnerAlbum* OwnerManifest::find(std::string_view album_id) {
  const auto found = std::find_if(albums.begin(), albums.end(), [&](const OwnerAlbum& album) {
    return album.album_id == album_id;
  });
  return found == albums.end() ? nullptr : &*found;
}

const OwnerAlbum* OwnerManifest::find(std::string_view album_id) const {
  return const_cast<OwnerManifest*>(this)->find(album_id);
}

void OwnerManifest::put_in_service_order() {
  std::stable_sort(albums.begin(), albums.end(), [](const OwnerAlbum& a, const OwnerAlbum& b) {
    const bool a_listed = a.missing_since.empty() && a.place > 0;
    const bool b_listed = b.missing_since.empty() && b.place > 0;
    if (a_listed != b_listed) return a_listed;
    return a_listed && a.place < b.place;
  });
}

std::string owner_manifest_json(const OwnerManifest& manifest) {
  // One line per album, as album.json has one per photo.
  std::vector<ordered> albums;
  albums.reserve(manifest.albums.size());
  for (const OwnerAlbum& album : manifest.albums) albums.push_back(album_json(album));
  return json_lines({{"format", manifest.format}, {"owner", manifest.owner}}, "albums", albums);
}

Outcome<OwnerManifest> parse_owner_manifest(std::string_view text) {
  const Outcome<json> document = parse_bounded_json(text, kOwnerManifestBounds);
  if (!document) return document.failure();
  if (!document->is_object()) {
    return failure("不是 JSON");
  }
  OwnerManifest manifest;
  std::string problem;
  if (!take_json_field(*document, "format", manifest.format, problem))
    return failure(std::move(problem));
  if (manifest.format != kOwnerManifestFormat) {
    return failure("格式版本 " + std::to_string(manifest.format) + " 无法识别");
  }
  json albums;
  if (!take_json_field(*document, "owner", manifest.owner, problem) ||
      !take_json_field(*document, "albums", albums, problem)) {
    return failure(std::move(problem));
  }
  if (!albums.is_array()) {
    return failure("“albums”不是列表");
  }
  for (const json& entry : albums) {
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
  const KeptFileOutcome<std::string> content =
      read_kept_file(owner_folder / kOwnerManifestName, kOwnerManifestMaxBytes);
  if (!content) return content.failure();
  Outcome<OwnerManifest> manifest = parse_owner_manifest(*content);
  if (!manifest) return failure(KeptFileFailure::unusable, manifest.reason());
  return std::move(manifest).value();
}

WriteOutcome write_owner_manifest(const std::filesystem::path& owner_folder,
                                  const OwnerManifest& manifest) {
  std::error_code error;
  if (replace_plain_file(owner_folder / kOwnerManifestName, owner_manifest_json(manifest), error)) {
    return {};
  }
  return write_failure(error);
}

Outcome<std::filesystem::path, std::error_code> set_aside_damaged_file(
    const std::filesystem::path& file, std::string_view when) {
  std::string stamp;
  for (const char c : when) {
    if (c != '-' && c != ':') stamp += c;
  }
  const std::string base = file.filename().string() + ".damaged-" + stamp;
  for (int attempt = 1; attempt < 1000; ++attempt) {
    const std::filesystem::path aside =
        file.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ignored))) continue;
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) return write_failure(error);
    return aside;
  }
  return write_failure(std::make_error_code(std::errc::file_exists));
}

}  // namespace tamberlo
