// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/album_record.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "download/record_file.h"
#include "pages/input_file.h"

namespace tamberlo::pages {
namespace {

// album.json names a few hundred bytes per photo; an album of 100 000 photos stays far below.
constexpr std::uintmax_t kRecordLimitBytes = 64u * 1024 * 1024;

using Json = nlohmann::json;

// A missing key or a non-string value gives an empty string rather than failing.
std::string text_field(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// On false, value keeps what it held; the range check keeps a number outside int, such as
// 3000000000, from being narrowed.
bool int_field(const Json& object, const char* key, int& value) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return false;
  const auto number = found->get<long long>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

// A photo marked failed needs only its number (at least 1); its file and size are not read.
bool read_photo(const Json& entry, RecordedPhoto& photo, std::string& problem) {
  if (!entry.is_object() || !int_field(entry, "number", photo.number) || photo.number < 1) {
    problem = "照片条目没有编号";
    return false;
  }
  const auto failed = entry.find("failed");
  // Only a JSON true marks failure; a string "true" or any other value counts as not failed.
  photo.failed = failed != entry.end() && failed->is_boolean() && failed->get<bool>();
  if (photo.failed) {
    photo.reason = text_field(entry, "reason");
    return true;
  }
  photo.file = text_field(entry, "file");
  // The name must be a plain name so that joining it to the album folder stays in that folder.
  if (!is_plain_file_name(photo.file)) {
    problem = "第" + std::to_string(photo.number) + "张照片的文件名不可用";
    return false;
  }
  const auto size = entry.find("size");
  // size is taken only as an unsigned integer; otherwise photo.size keeps its default.
  if (size != entry.end() && size->is_number_unsigned()) photo.size = size->get<std::uintmax_t>();
  return true;
}

}  // namespace

// Example: "a/b.jpg", "c:x" and ".." are refused; "..x" and "a.b" pass.
bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Separators of either system, the drive colon and control characters never belong to a
    // photo's own name.
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

RecordRead parse_album_record(std::string_view json_text, AlbumRecord& record,
                              std::string& problem) {
  // With no callback and exceptions off, bad syntax gives a discarded value instead of throwing.
  const Json root = Json::parse(json_text.begin(), json_text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    problem = "album.json 不是 JSON 对象";
    return RecordRead::broken;
  }
  int format = 0;
  if (!int_field(root, "format", format) || format != 1) {
    problem = "album.json 的格式版本不是 1";
    return RecordRead::broken;
  }
  // The record is reset only once the format checks out, so a wrong format leaves the caller's
  // record untouched; a later failure leaves it partly filled.
  record = AlbumRecord{};
  record.owner = text_field(root, "owner");
  record.album_id = text_field(root, "album_id");
  record.name = text_field(root, "name");
  // listed_count is optional: when absent or not an int it keeps its value from the reset record.
  int_field(root, "listed_count", record.listed_count);
  record.album_page = text_field(root, "album_page");
  record.downloaded_at = text_field(root, "downloaded_at");
  const auto photos = root.find("photos");
  if (photos == root.end() || !photos->is_array()) {
    problem = "album.json 没有照片列表";
    return RecordRead::broken;
  }
  record.photos.reserve(photos->size());
  // The first unreadable entry breaks the whole record; its problem is prefixed with the file's
  // name.
  for (const Json& entry : *photos) {
    RecordedPhoto photo;
    if (!read_photo(entry, photo, problem)) {
      problem = "album.json：" + problem;
      return RecordRead::broken;
    }
    record.photos.push_back(std::move(photo));
  }
  return RecordRead::read;
}

RecordRead read_album_record(const std::filesystem::path& album_folder, AlbumRecord& record,
                             std::string& problem) {
  std::string content;
  std::error_code error;
  // The read is capped at kRecordLimitBytes, so an oversized file is never loaded whole.
  const PlainFileRead outcome = read_plain_file(album_folder / std::string(kAlbumRecordName),
                                                kRecordLimitBytes, content, error);
  if (outcome == PlainFileRead::read) return parse_album_record(content, record, problem);
  problem = read_problem(outcome, kAlbumRecordName, error);
  // Only a missing file counts as missing; every other failed read is reported as broken.
  return outcome == PlainFileRead::missing ? RecordRead::missing : RecordRead::broken;
}

}  // namespace tamberlo::pages
