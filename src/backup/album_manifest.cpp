// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/album_manifest.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "backup/bounded_json.h"
#include "backup/json_lines.h"
#include "catalogue/album_protocol.h"
#include "download/download_plan.h"
#include "files/guarded_write.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

using nlohmann::json;
// Written in the order the format describes, so a person reading the file finds the album first.
using ordered = nlohmann::ordered_json;

std::string utf8(const Text& gbk_text) { return gbk_to_utf8(gbk_text); }

// A photo entry is about ten values; two million values is an album of 150 000 photos.
constexpr KeptDocumentShape kAlbumManifestShape{
    {kAlbumManifestMaxBytes, 8, 2'000'000}, kAlbumManifestFormat, "photos"};

// What the service told of the photo, and when it stopped naming it: only when there is any.
void add_service_facts(const AlbumManifestPhoto& photo, ordered& entry) {
  if (!photo.description.empty()) entry["description"] = photo.description;
  if (photo.width > 0 && photo.height > 0) {
    entry["width"] = photo.width;
    entry["height"] = photo.height;
  }
  if (!photo.last_seen.empty()) entry["last_seen"] = photo.last_seen;
}

// The album's own fields after "format", in the order they are written, handed to `use` (the
// writer or the reader): one list for both.
template <typename Data, typename Use>
auto with_head_fields(Data& data, Use use) {
  return use(required_field("owner", data.owner), required_field("album_id", data.album_id),
             required_field("name", data.name), required_field("listed_count", data.listed_count),
             required_field("album_page", data.album_page),
             required_field("downloaded_at", data.downloaded_at));
}

ordered photo_json(const AlbumManifestPhoto& photo) {
  ordered entry = {{"number", photo.number}};
  if (!photo.path.empty()) entry["path"] = photo.path;
  if (photo.failed) {
    entry["failed"] = true;
    entry["reason"] = photo.reason;
    entry["source"] = photo.source;
  } else {
    entry["file"] = photo.file;
    entry["source"] = photo.source;
    entry["size"] = photo.size;
    entry["sha256"] = photo.sha256;
  }
  add_service_facts(photo, entry);
  return entry;
}

bool parse_photo(const json& entry, AlbumManifestPhoto& photo, std::string& problem) {
  if (!entry.is_object()) {
    problem = "照片条目不是对象";
    return false;
  }
  long long number = 0;
  if (!take_json_fields(
          entry, problem, required_field("number", number), optional_field("path", photo.path),
          optional_field("source", photo.source), optional_field("failed", photo.failed),
          optional_field("description", photo.description), optional_field("width", photo.width),
          optional_field("height", photo.height), optional_field("last_seen", photo.last_seen))) {
    return false;
  }
  // Numbers name page elements and files: one out of an int's range is no number of ours.
  if (number < 1 || number > std::numeric_limits<int>::max()) {
    problem = "照片条目没有编号";
    return false;
  }
  photo.number = static_cast<int>(number);
  if (photo.failed) return take_json_fields(entry, problem, optional_field("reason", photo.reason));
  if (!take_json_fields(entry, problem, required_field("file", photo.file),
                        required_field("size", photo.size),
                        required_field("sha256", photo.sha256))) {
    return false;
  }
  // Read as a name in the album folder by every reader: nothing that climbs out of it.
  if (!is_plain_file_name(photo.file)) {
    problem = "第" + std::to_string(photo.number) + "张照片的文件名不可用";
    return false;
  }
  return true;
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Separators of either system, the drive colon and control characters never belong to a
    // photo's own name.
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::string photo_identity(const AlbumManifestPhoto& photo) {
  if (!photo.path.empty()) return photo.path;
  // "http://host//photo/a/1.jpg" (the primary host's form) or "http://host/photo/a/1.jpg" (the
  // alternate's): the path "/photo/a/1.jpg" either way.
  const std::size_t scheme = photo.source.find("://");
  if (scheme == std::string::npos) return photo.source;
  const std::size_t path = photo.source.find('/', scheme + 3);
  if (path == std::string::npos) return {};
  return photo.source.substr(photo.source.compare(path, 2, "//") == 0 ? path + 1 : path);
}

std::string utc_timestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto day = floor<days>(when);
  const year_month_day date(day);
  const hh_mm_ss time(floor<seconds>(when - day));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

AlbumManifest album_manifest_of(const DownloadPlan& plan, const AlbumReport& report,
                                std::chrono::system_clock::time_point when) {
  AlbumManifest data;
  data.owner = utf8(plan.owner_account);
  data.album_id = utf8(report.album.id);
  data.name = utf8(report.album.name);
  data.listed_count = leading_integer(report.album.listed_count);
  data.album_page = utf8(report.album_page);
  data.downloaded_at = utc_timestamp(when);
  for (const PhotoOutcome& outcome : report.photos) {
    AlbumManifestPhoto photo;
    photo.number = outcome.number;
    photo.source = utf8(outcome.source);
    photo.failed = outcome.failed;
    photo.reason = utf8(outcome.reason);
    photo.file = outcome.file_name.bytes;
    photo.size = outcome.size;
    photo.sha256 = outcome.sha256;
    photo.path = utf8(outcome.path);
    photo.description = utf8(outcome.description);
    photo.width = outcome.width;
    photo.height = outcome.height;
    data.photos.push_back(std::move(photo));
  }
  return data;
}

std::string album_manifest_json(const AlbumManifest& data) {
  const ordered head = with_head_fields(data, [&](const auto&... fields) {
    return json_of_fields(required_field("format", data.format), fields...);
  });
  std::vector<ordered> photos;
  photos.reserve(data.photos.size());
  for (const AlbumManifestPhoto& photo : data.photos) photos.push_back(photo_json(photo));
  return json_lines(head, "photos", photos);
}

Outcome<AlbumManifest> parse_album_manifest(std::string_view text) {
  const Outcome<json> document = parse_kept_document(text, kAlbumManifestShape);
  if (!document) return document.failure();
  AlbumManifest data;
  std::string problem;
  const bool read = with_head_fields(
      data, [&](const auto&... fields) { return take_json_fields(*document, problem, fields...); });
  if (!read) return failure(std::move(problem));
  for (const json& entry : document->at("photos")) {
    AlbumManifestPhoto photo;
    if (!parse_photo(entry, photo, problem)) return failure(std::move(problem));
    data.photos.push_back(std::move(photo));
  }
  return data;
}

WriteOutcome write_album_manifest(const std::filesystem::path& album_folder,
                                  const AlbumManifest& data) {
  return write_kept_file(album_folder / kAlbumManifestName, album_manifest_json(data));
}

KeptFileOutcome<AlbumManifest> read_album_manifest(const std::filesystem::path& album_folder) {
  return read_kept_document(album_folder / kAlbumManifestName, kAlbumManifestMaxBytes,
                            parse_album_manifest);
}

}  // namespace tamberlo
