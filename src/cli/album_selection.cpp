// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/album_selection.h"

#include <algorithm>
#include <charconv>

#include "download/download_plan.h"
#include "text/text.h"

namespace tamberlo::cli {

namespace {

// Strips spaces and tabs at both ends; a text of blanks only gives an empty view, which the parser
// rejects.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::vector<int>> parse_serial_numbers(std::string_view text) {
  std::vector<int> serials;
  std::size_t start = 0;
  while (true) {
    // For the last item comma is npos, and substr with npos as length takes the rest of the text.
    // Example: " 1, 3,1" gives items "1", "3", "1" and the result {1, 3}.
    const auto comma = text.find(',', start);
    const std::string_view item =
        trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    int serial = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), serial);
    // Rejects empty items (from "1,,2" or a trailing comma), a leading "+", text after the digits
    // such as "1 2", numbers out of int range, and 0 or negatives.
    if (item.empty() || error != std::errc() || end != item.data() + item.size() || serial < 1) {
      return std::nullopt;
    }
    // A repeated number keeps the place of its first occurrence.
    if (std::find(serials.begin(), serials.end(), serial) == serials.end()) {
      serials.push_back(serial);
    }
    if (comma == std::string_view::npos) {
      return serials;
    }
    start = comma + 1;
  }
}

Selection choose_albums(const std::vector<AlbumEntry>& albums,
                        const std::optional<std::vector<int>>& serials) {
  Selection selection;
  // Without a list, every granted album is taken, in list order.
  if (!serials) {
    for (const AlbumEntry& album : albums) {
      if (album.access == AlbumAccess::granted) selection.chosen.push_back(album);
    }
    return selection;
  }
  // All unknown numbers are gathered before returning, so each can be reported; chosen stays empty
  // in that case.
  for (const int serial : *serials) {
    const bool known = std::any_of(albums.begin(), albums.end(),
                                   [serial](const AlbumEntry& album) { return album.serial == serial; });
    if (!known) selection.unknown.push_back(serial);
  }
  if (!selection.unknown.empty()) return selection;
  // Walks the albums rather than the numbers, so "3,1" yields album 1 and then album 3, in list
  // order.
  for (const AlbumEntry& album : albums) {
    if (std::find(serials->begin(), serials->end(), album.serial) != serials->end()) {
      selection.chosen.push_back(album);
    }
  }
  return selection;
}

// The pointers point into chosen and stay valid only while that vector is neither changed nor
// destroyed.
std::vector<const AlbumEntry*> not_downloadable(const std::vector<AlbumEntry>& chosen) {
  std::vector<const AlbumEntry*> passed_over;
  for (const AlbumEntry& album : chosen) {
    if (!can_download(album)) passed_over.push_back(&album);
  }
  return passed_over;
}

}  // namespace tamberlo::cli
