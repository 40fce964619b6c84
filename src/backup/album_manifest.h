// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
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

// The album manifest kept beside an album's photos ("album.json", docs/album-manifest.md): what the
// album is as the service gives it and, per photo in album order, its file, size and SHA-256
// or why it failed. Every text in it is UTF-8; the pages and the backup check read it.
namespace tamberlo {

struct AlbumReport;
struct DownloadPlan;

inline constexpr char kAlbumManifestName[] = "album.json";
inline constexpr int kAlbumManifestFormat = 1;
// Far more than the largest album's description; a larger file is no album manifest of ours.
inline constexpr std::uintmax_t kAlbumManifestMaxBytes = 64u << 20;

struct AlbumManifestPhoto {
  int number = 0;
  std::string path;    // its path on the service: what it is known by from run to run
  std::string source;  // the address its bytes came from
  bool failed = false;
  std::string reason;  // when failed
  std::string file;    // in the album folder, when not failed
  std::uintmax_t size = 0;
  std::string sha256;       // 64 lowercase hex digits, when not failed
  std::string description;  // as the album data gives it; empty when it gives none
  int width = 0;            // in pixels, as the album data gives it; 0 when not given
  int height = 0;
  // When the album data last named it, UTC; empty while the service still names it. A photo
  // the service dropped is kept, on the disk and here.
  std::string last_seen;
  bool gone_from_service() const { return !last_seen.empty(); }
};

// A name the backup's files may give for a file or folder: one plain name in its folder,
// nothing that climbs out of it or names a folder below it.
bool is_plain_file_name(std::string_view name);

// What a photo is known by from run to run: its path on the service, or for an entry written
// before the path was kept, the path of the address it came from.
std::string photo_identity(const AlbumManifestPhoto& photo);

struct AlbumManifest {
  int format = kAlbumManifestFormat;
  std::string owner;
  std::string album_id;
  std::string name;  // as the service gives it, not as the folder is named
  int listed_count = 0;
  std::string album_page;
  std::string downloaded_at;  // UTC, "2026-12-13T08:00:00Z"
  std::vector<AlbumManifestPhoto> photos;
};

// The album manifest of an album's download as it ended at `when`.
AlbumManifest album_manifest_of(const DownloadPlan& plan, const AlbumReport& report,
                                std::chrono::system_clock::time_point when);

// "2026-12-13T08:00:00Z".
std::string utc_timestamp(std::chrono::system_clock::time_point when);

std::string album_manifest_json(const AlbumManifest& data);
// The album manifest in a JSON text; a failure's reason (UTF-8) says why it is none. The reader is
// bounded in size, depth and values (bounded_json.h).
Outcome<AlbumManifest> parse_album_manifest(std::string_view json);

// Replaces the folder's album.json whole: written under another name and moved in place, so
// a reader (or a crash) finds the old file or the new one, never half of one. This is what
// the download calls (through AlbumManifestKeeper) after each album.
WriteOutcome write_album_manifest(const std::filesystem::path& album_folder,
                                  const AlbumManifest& data);

// The folder's album.json; only a regular file (never through a symlink), size-capped.
KeptFileOutcome<AlbumManifest> read_album_manifest(const std::filesystem::path& album_folder);

}  // namespace tamberlo
