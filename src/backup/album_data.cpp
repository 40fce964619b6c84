// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/album_data.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "catalogue/album_protocol.h"
#include "download/download_plan.h"
#include "download/record_file.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

using nlohmann::json;
// Written in the order the format describes, so a person reading the file finds the album first.
using ordered = nlohmann::ordered_json;

// Every text field of the album data is stored as UTF-8. The service's Text is converted with
// local_to_utf8.
std::string utf8(const Text& gbk_text) { return local_to_utf8(gbk_text); }

// A failed photo records number, failed, reason and source, and never file, size or sha256. A
// saved photo records number, file, source, size and sha256, in that order.
ordered photo_json(const AlbumPhotoData& photo) {
  ordered entry = {{"number", photo.number}};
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
  return entry;
}

// A field of the wrong kind makes the whole file no album data: the check must not take a
// damaged description for a whole one.
template <typename T>
bool take(const json& object, const char* key, T& value, std::string& problem) {
  // A missing key and a value of the wrong kind give different problem texts. When get<T> throws,
  // value is left as it was.
  const auto found = object.find(key);
  if (found == object.end()) {
    problem = std::string("\"") + key + "\" is missing";
    return false;
  }
  try {
    value = found->get<T>();
  } catch (const json::exception&) {
    problem = std::string("\"") + key + "\" is of the wrong kind";
    return false;
  }
  return true;
}

bool parse_photo(const json& entry, AlbumPhotoData& photo, std::string& problem) {
  if (!entry.is_object()) {
    problem = "a photo is no object";
    return false;
  }
  if (!take(entry, "number", photo.number, problem)) return false;
  // "source" and "failed" may be absent. When they are, the fields keep the values the caller's
  // AlbumPhotoData already held.
  if (entry.contains("source") && !take(entry, "source", photo.source, problem)) return false;
  if (entry.contains("failed") && !take(entry, "failed", photo.failed, problem)) return false;
  if (photo.failed) {
    // A failed photo needs no file, size or hash, and its reason is optional.
    return !entry.contains("reason") || take(entry, "reason", photo.reason, problem);
  }
  // For a saved photo all three are required. && stops at the first missing one, so problem names
  // that one.
  return take(entry, "file", photo.file, problem) && take(entry, "size", photo.size, problem) &&
         take(entry, "sha256", photo.sha256, problem);
}

}  // namespace

std::string utc_timestamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // floor, unlike a truncating cast, keeps the time of day non-negative for times before 1970.
  // 1970-01-02 03:04:05.7 gives "1970-01-02T03:04:05Z", with the fraction dropped.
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

AlbumData album_data_of(const DownloadPlan& plan, const AlbumReport& report,
                        std::chrono::system_clock::time_point when) {
  AlbumData data;
  data.owner = utf8(plan.owner_account);
  data.album_id = utf8(report.album.id);
  data.name = utf8(report.album.name);
  // The service sends the count as text, and only its leading integer is kept.
  data.listed_count = leading_integer(report.album.listed_count);
  data.album_page = utf8(album_page_address(plan.owner_account, report.album.id));
  data.downloaded_at = utc_timestamp(when);
  // Photos are kept in the report's order. file_name, size and sha256 are copied without the UTF-8
  // conversion the service's texts get.
  for (const PhotoOutcome& outcome : report.photos) {
    AlbumPhotoData photo;
    photo.number = outcome.number;
    photo.source = utf8(outcome.source);
    photo.failed = outcome.failed;
    photo.reason = utf8(outcome.reason);
    photo.file = outcome.file_name;
    photo.size = outcome.size;
    photo.sha256 = outcome.sha256;
    data.photos.push_back(std::move(photo));
  }
  return data;
}

std::string album_data_json(const AlbumData& data) {
  const ordered head = {
      {"format", data.format},
      {"owner", data.owner},
      {"album_id", data.album_id},
      {"name", data.name},
      {"listed_count", data.listed_count},
      {"album_page", data.album_page},
      {"downloaded_at", data.downloaded_at},
  };
  // One line per field of the album and one per photo: readable, and a long album stays short.
  // A name the service sent with bytes that are no text still gives a file every reader takes.
  const auto text = [](const ordered& value) {
    // Indent -1 gives one line per value. ensure_ascii false keeps non-ASCII characters as they
    // are. The replace handler puts U+FFFD in place of invalid UTF-8 instead of throwing.
    return value.dump(-1, ' ', false, ordered::error_handler_t::replace);
  };
  std::string out = "{\n";
  for (const auto& [key, value] : head.items()) {
    // Each album field ends with a comma because "photos" always follows it.
    out += "  " + text(key) + ": " + text(value) + ",\n";
  }
  out += "  \"photos\": [";
  for (std::size_t at = 0; at < data.photos.size(); ++at) {
    // Only the first photo comes without a leading comma.
    out += (at == 0 ? "\n    " : ",\n    ") + text(photo_json(data.photos[at]));
  }
  // An album with no photos gives "photos": [] on one line.
  out += data.photos.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

std::optional<AlbumData> parse_album_data(std::string_view text, std::string& problem) {
  // With exceptions off, malformed JSON gives a discarded value instead of throwing.
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    problem = "not JSON";
    return std::nullopt;
  }
  AlbumData data;
  if (!take(document, "format", data.format, problem)) return std::nullopt;
  // The format is checked before any other field, so a file of an unknown format reports its
  // format, not some missing field.
  if (data.format != kAlbumDataFormat) {
    problem = "format " + std::to_string(data.format) + " is not known";
    return std::nullopt;
  }
  json photos;
  // The || chain stops at the first field that fails, and problem names that field.
  if (!take(document, "owner", data.owner, problem) ||
      !take(document, "album_id", data.album_id, problem) ||
      !take(document, "name", data.name, problem) ||
      !take(document, "listed_count", data.listed_count, problem) ||
      !take(document, "album_page", data.album_page, problem) ||
      !take(document, "downloaded_at", data.downloaded_at, problem) ||
      !take(document, "photos", photos, problem)) {
    return std::nullopt;
  }
  if (!photos.is_array()) {
    problem = "\"photos\" is no list";
    return std::nullopt;
  }
  for (const json& entry : photos) {
    AlbumPhotoData photo;
    // One bad photo makes the whole file unusable; no partial album data is returned.
    if (!parse_photo(entry, photo, problem)) return std::nullopt;
    data.photos.push_back(std::move(photo));
  }
  return data;
}

bool write_album_data(const std::filesystem::path& album_folder, const AlbumData& data,
                      std::error_code& error) {
  return replace_plain_file(album_folder / kAlbumDataName, album_data_json(data), error);
}

AlbumDataFile read_album_data(const std::filesystem::path& album_folder) {
  AlbumDataFile file;
  std::string content;
  std::error_code error;
  // The read is capped at kAlbumDataMaxBytes, so an oversized file is refused, not loaded.
  switch (read_plain_file(album_folder / kAlbumDataName, kAlbumDataMaxBytes, content, error)) {
    case PlainFileRead::read:
      break;
    case PlainFileRead::missing:
      // A missing file returns the AlbumDataFile as constructed, with no problem text.
      return file;
    case PlainFileRead::not_regular:
      file.outcome = AlbumDataRead::unusable;
      file.problem = "not a regular file";
      return file;
    case PlainFileRead::too_large:
      file.outcome = AlbumDataRead::unusable;
      file.problem = "too large";
      return file;
    case PlainFileRead::failed:
      file.outcome = AlbumDataRead::unusable;
      file.problem = "cannot be read: " + error.message();
      return file;
  }
  // parse_album_data writes its reason straight into file.problem.
  std::optional<AlbumData> data = parse_album_data(content, file.problem);
  if (!data) {
    file.outcome = AlbumDataRead::unusable;
    return file;
  }
  file.outcome = AlbumDataRead::read;
  file.data = std::move(*data);
  return file;
}

}  // namespace tamberlo
