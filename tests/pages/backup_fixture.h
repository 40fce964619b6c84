// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A small backup as the downloads leave it: album folders holding photos and their album.json.
namespace tamberlo::test {

struct FixturePhoto {
  int number = 0;
  std::string file;    // UTF-8; empty for a failed photo
  std::string reason;  // a failed photo's reason
  int width = 64;      // a saved photo's size
  int height = 48;
  std::string description = {};  // the service's words for it; empty: none
  std::string last_seen = {};    // the service no longer names it: when it last did
};

struct FixtureAlbum {
  std::string folder;  // UTF-8
  std::string name;
  std::vector<FixturePhoto> photos;
};

// Writes the album folder under the owner folder: every saved photo as a small JPEG and the
// album.json naming them all in order.
std::filesystem::path write_album(const std::filesystem::path& owner_folder,
                                  const FixtureAlbum& album);

// The album the browser tests look at: fourteen photos and a fifteenth the service no longer
// names (its tile "photo-gone-15"), the sixth failed, every fifth a portrait
// (600 x 800) among landscapes (800 x 600), the third's file name full of characters an address
// must encode ("3 a#b%c&'d 中文.jpg"), the others "N_x.jpg"; the eighth with the service's
// description "海边的日落".
std::vector<FixturePhoto> browser_album_photos();

// The whole file, or "" when it cannot be read.
std::string file_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, const std::string& text);

// The value of every `attribute="..."` in the (last) elements of the page that start with
// `element_start` (e.g. `<a class="photo"`), in page order.
std::vector<std::string> attribute_values(const std::string& html, const std::string& element_start,
                                          const std::string& attribute);

}  // namespace tamberlo::test
