// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/album_table.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "text/encoding.h"

namespace tamberlo::cli {
namespace {

AlbumEntry album(int serial, std::string name_utf8, std::string count, std::string id,
                 std::string address) {
  AlbumEntry entry;
  entry.serial = serial;
  entry.name = utf8_to_gbk(name_utf8);
  entry.listed_count = std::move(count);
  entry.id = std::move(id);
  entry.data_address = std::move(address);
  // Access follows the address: an empty data_address means needs_access, as for a withheld album.
  entry.access = entry.data_address.empty() ? AlbumAccess::needs_access : AlbumAccess::granted;
  return entry;
}

std::vector<AlbumEntry> two_albums() {
  return {album(1, "春游", "5", "1001", "s1.ph.126.net/demo/1001.js"),
          album(2, "Trip", "12", "1004", "")};
}

// Widths are counted in terminal cells, a Chinese character taking two: "春游" and "Trip" each fill
// 4 cells plus 6 spaces, matching "相册名称" at 8 cells plus 2.
TEST(AlbumTableTest, AlignsColumnsByTerminalCells) {
  const std::string table = album_table(two_albums());
  EXPECT_EQ(table,
            "序号  相册名称  数量  相册权限\n"
            "1     春游      5     已取得\n"
            "2     Trip      12    未取得（需 --cookie-file 登录）\n");
}

// An album name that would set the terminal's title, clear its screen and break the table.
TEST(AlbumTableTest, ControlCharactersInTheServicesTextsArePrintedAsQuestionMarks) {
  auto albums = two_albums();
  // Each control character becomes one '?', so this name counts 21 cells and widens the name
  // column to 23 for every row, heading included.
  albums[1].name = "\x1b]0;owned\x07\x1b[2JTrip\r\n\t";
  albums[1].listed_count = "1\x1b[H";
  const std::string table = album_table(albums);
  EXPECT_EQ(table,
            "序号  相册名称               数量  相册权限\n"
            "1     春游                   5     已取得\n"
            "2     ?]0;owned??[2JTrip???  1?[H  未取得（需 --cookie-file 登录）\n");
  // --json escapes them instead, and keeps the name as the service gave it.
  EXPECT_EQ(album_json(albums)[1]["name"], "\x1b]0;owned\x07\x1b[2JTrip\r\n\t");
}

// The heading keeps its minimum widths when no row widens a column.
TEST(AlbumTableTest, EmptyListGivesTheHeadingOnly) {
  EXPECT_EQ(album_table({}), "序号  相册名称  数量  相册权限\n");
}

// Serial becomes "index", a numeric count becomes a JSON number, and access carries the same text
// the table shows.
TEST(AlbumJsonTest, CarriesEveryFieldOfEachAlbum) {
  const nlohmann::json json = album_json(two_albums());
  ASSERT_TRUE(json.is_array());
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0], nlohmann::json({{"index", 1},
                                     {"name", "春游"},
                                     {"count", 5},
                                     {"id", "1001"},
                                     {"access", "已取得"},
                                     {"data_address", "s1.ph.126.net/demo/1001.js"}}));
  EXPECT_EQ(json[1]["count"], 12);
  EXPECT_EQ(json[1]["data_address"], "");
}

TEST(AlbumJsonTest, CountThatIsNoNumberStaysText) {
  auto albums = two_albums();
  // A count that does not parse as a whole number is passed on unchanged as a string, not dropped
  // or zeroed.
  albums[0].listed_count = "12a";
  EXPECT_EQ(album_json(albums)[0]["count"], "12a");
}

}  // namespace
}  // namespace tamberlo::cli
