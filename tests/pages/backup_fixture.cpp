// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/backup_fixture.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "pages/sample_jpeg.h"
#include "text/utf8_path.h"

namespace tamberlo::test {

// Builds the album folder with one sample JPEG for each saved photo and an album.json in format 1
// listing every photo in the given order, and returns the folder.
std::filesystem::path write_album(const std::filesystem::path& owner_folder,
                                  const FixtureAlbum& album) {
  const std::filesystem::path folder = owner_folder / path_from_utf8(album.folder);
  std::filesystem::create_directories(folder);
  nlohmann::json photos = nlohmann::json::array();
  for (const FixturePhoto& photo : album.photos) {
    const std::string source = "http://img.example/photo/" + std::to_string(photo.number) + ".jpg";
    // An empty file name marks a failed photo: it gets a failed entry with its reason, and no file
    // is written for it.
    if (photo.file.empty()) {
      photos.push_back({{"number", photo.number},
                        {"failed", true},
                        {"reason", photo.reason},
                        {"source", source}});
      continue;
    }
    const std::string jpeg =
        sample_jpeg(photo.width, photo.height, 85, static_cast<unsigned>(photo.number), false);
    write_text(folder / path_from_utf8(photo.file), jpeg);
    photos.push_back({{"number", photo.number},
                      {"file", photo.file},
                      {"source", source},
                      {"size", jpeg.size()},
                      {"sha256", std::string(64, '0')}});
    // The optional keys are added only when set, so a plain photo's entry has neither.
    if (!photo.description.empty()) photos.back()["description"] = photo.description;
    if (!photo.last_seen.empty()) photos.back()["last_seen"] = photo.last_seen;
  }
  const nlohmann::json record = {{"format", 1},
                                 {"owner", "fixture-owner"},
                                 {"album_id", "123"},
                                 {"name", album.name},
                                 {"listed_count", album.photos.size()},
                                 {"album_page", "http://photo.163.com/fixture-owner/#m=1&aid=123"},
                                 {"downloaded_at", "2026-12-13T08:00:00Z"},
                                 {"photos", photos},
                                 {"a_field_of_a_later_version", {{"kept", true}}}};
  write_text(folder / "album.json", record.dump(2));
  return folder;
}

std::vector<FixturePhoto> browser_album_photos() {
  std::vector<FixturePhoto> photos;
  // Photos 1 to 14: the sixth fails with a reason and no file; 5 and 10 (number % 5 == 0) are
  // portrait 600 x 800, the rest landscape 800 x 600; the third's name holds characters an address
  // must encode.
  for (int number = 1; number <= 14; ++number) {
    if (number == 6) {
      photos.push_back({number, "", "连接超时", 0, 0});
      continue;
    }
    const bool portrait = number % 5 == 0;
    photos.push_back({number,
                      std::to_string(number) + (number == 3 ? " a#b%c&'d 中文.jpg" : "_x.jpg"), "",
                      portrait ? 600 : 800, portrait ? 800 : 600});
  }
  // Index 7 is photo 8, because the vector holds numbers 1 to 14 in order, the failed sixth
  // included.
  photos[7].description = "海边的日落";
  FixturePhoto dropped{15, "15_x.jpg", "", 800, 600};
  // A last_seen date marks photo 15 as one the service no longer names.
  dropped.last_seen = "2026-12-01T08:00:00Z";
  photos.push_back(dropped);
  return photos;
}

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unreadable file gives "", the same as an empty one.
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_text(const std::filesystem::path& file, const std::string& text) {
  // Binary and truncating, so the bytes land unchanged and no longer old content is left behind.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::vector<std::string> attribute_values(const std::string& html, const std::string& element_start,
                                          const std::string& attribute) {
  std::vector<std::string> values;
  // The leading space keeps "src" from matching the tail of "data-src".
  const std::string key = " " + attribute + "=\"";
  for (std::size_t at = html.find(element_start); at != std::string::npos;
       at = html.find(element_start, at + 1)) {
    const std::size_t end = html.find('>', at + element_start.size());
    const std::size_t found = html.find(key, at);
    // A match only counts before the element's closing '>'; otherwise it belongs to a later
    // element, and this one is skipped.
    if (found == std::string::npos || found > end) continue;
    const std::size_t value = found + key.size();
    // The value runs to the next double quote and is returned as written, so entities stay
    // encoded, e.g. "3 a#b%c&amp;&#39;d.jpg".
    values.push_back(html.substr(value, html.find('"', value) - value));
  }
  return values;
}

}  // namespace tamberlo::test
