// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/album_table.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "cli/terminal_cells.h"
#include "text/control_characters.h"
#include "text/encoding.h"
#include "text/text.h"

namespace tamberlo::cli {

namespace {

// What the list shows in its access column. A withheld album opens to the login the cookie
// file carries (with --own for albums of one's own), so that is what the user is told to pass.
constexpr char kAccessGranted[] = "已取得";
constexpr char kAccessWithheld[] = "未取得（需 --cookie-file 登录）";

std::string access_text(const AlbumEntry& album) {
  return album.access == AlbumAccess::granted ? kAccessGranted : kAccessWithheld;
}

std::string padded(const std::string& text, int width) {
  return text +
         std::string(static_cast<std::size_t>(std::max(0, width - display_width(text))), ' ');
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.size() < 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string album_table(const std::vector<AlbumEntry>& albums) {
  const std::array<std::string, 4> heading = {"序号", "相册名称", "数量", "相册权限"};
  std::vector<std::array<std::string, 4>> lines;
  lines.push_back(heading);
  for (const AlbumEntry& album : albums) {
    // The service's texts, with nothing in them a terminal would obey; --json keeps them whole.
    lines.push_back(
        {std::to_string(album.serial),
         replace_control_characters(gbk_to_utf8(album.name), LineBreaks::replaced),
         replace_control_characters(gbk_to_utf8(album.listed_count), LineBreaks::replaced),
         access_text(album)});
  }
  std::array<int, 4> widths{};
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      widths[c] = std::max(widths[c], display_width(line[c]));
    }
  }
  std::string table;
  for (const auto& line : lines) {
    std::string text;
    for (std::size_t c = 0; c < line.size(); ++c) {
      text += c + 1 == line.size() ? line[c] : padded(line[c], widths[c]) + "  ";
    }
    table += text + "\n";
  }
  return table;
}

nlohmann::json album_json(const std::vector<AlbumEntry>& albums) {
  auto array = nlohmann::json::array();
  for (const AlbumEntry& album : albums) {
    // The count is the album list's text unchanged; it is a number whenever the service wrote
    // one, and stays text otherwise so nothing the service said is lost.
    const std::string listed_count = gbk_to_utf8(album.listed_count);
    nlohmann::json count = listed_count;
    if (all_digits(listed_count)) {
      count = std::stoi(listed_count);
    }
    array.push_back({{"index", album.serial},
                     {"name", gbk_to_utf8(album.name)},
                     {"count", count},
                     {"id", gbk_to_utf8(album.id)},
                     {"access", access_text(album)},
                     {"data_address", gbk_to_utf8(album.data_address)}});
  }
  return array;
}

}  // namespace tamberlo::cli
