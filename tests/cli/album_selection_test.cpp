// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/album_selection.h"

#include <gtest/gtest.h>

#include <ostream>


namespace tamberlo::cli {
namespace {

using Serials = std::vector<int>;

// A nullopt serials means the text must be refused as a whole.
struct ParseCase {
  const char* text;
  std::optional<Serials> serials;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseSerialNumbersTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseSerialNumbersTest, ReadsCommaSeparatedSerialNumbers) {
  EXPECT_EQ(parse_serial_numbers(GetParam().text), GetParam().serials) << GetParam().text;
}

// Blanks around numbers are allowed; a repeated number is kept once at its first place ("3,3,1,3"
// gives {3,1}); empty items, a trailing comma, 0, signs, ranges, suffixes, too large a number and
// non-ASCII digits are all refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseSerialNumbersTest,
    ::testing::Values(ParseCase{"1,3,4", Serials{1, 3, 4}}, ParseCase{"4,1", Serials{4, 1}},
                      ParseCase{" 2 , 5 ", Serials{2, 5}}, ParseCase{"3,3,1,3", Serials{3, 1}},
                      ParseCase{"7", Serials{7}}, ParseCase{"", std::nullopt},
                      ParseCase{"1,,3", std::nullopt}, ParseCase{"1,3,", std::nullopt},
                      ParseCase{"0", std::nullopt}, ParseCase{"-1", std::nullopt},
                      ParseCase{"1-3", std::nullopt}, ParseCase{"2x", std::nullopt},
                      ParseCase{"99999999999", std::nullopt}, ParseCase{"一", std::nullopt}));

// Four albums as the retrieval gives them: album 3 withheld by the service.
std::vector<AlbumEntry> four_albums() {
  std::vector<AlbumEntry> albums;
  for (int serial = 1; serial <= 4; ++serial) {
    AlbumEntry album;
    album.serial = serial;
    album.listed_count = "5";
    // Album 3 looks withheld in both ways at once: no data address and needs_access.
    const bool withheld = serial == 3;
    album.data_address = withheld ? "" : "s1.ph.126.net/a.js";
    album.access = withheld ? AlbumAccess::needs_access : AlbumAccess::granted;
    albums.push_back(album);
  }
  return albums;
}

std::vector<int> serials_of(const std::vector<AlbumEntry>& albums) {
  std::vector<int> serials;
  for (const AlbumEntry& album : albums) serials.push_back(album.serial);
  return serials;
}

// A second overload, so the chosen list and the list not_downloadable returns can both be compared
// by serial.
std::vector<int> serials_of(const std::vector<const AlbumEntry*>& albums) {
  std::vector<int> serials;
  for (const AlbumEntry* album : albums) serials.push_back(album->serial);
  return serials;
}

TEST(ChooseAlbumsTest, WithoutNumbersEveryAlbumThatCanBeOpened) {
  // Without numbers, album 3 is left out because it cannot be opened, and nothing is reported as
  // not downloadable.
  const Selection selection = choose_albums(four_albums(), std::nullopt);
  EXPECT_EQ(serials_of(selection.chosen), (std::vector<int>{1, 2, 4}));
  EXPECT_TRUE(selection.unknown.empty());
  EXPECT_TRUE(not_downloadable(selection.chosen).empty());
}

TEST(ChooseAlbumsTest, ExactlyTheChosenAlbumsInListOrder) {
  // The chosen albums follow the list's order, not the requested one: {4,2} gives {2,4}.
  const Selection selection = choose_albums(four_albums(), Serials{4, 2});
  EXPECT_EQ(serials_of(selection.chosen), (std::vector<int>{2, 4}));
  EXPECT_TRUE(not_downloadable(selection.chosen).empty());
}

TEST(ChooseAlbumsTest, NamesAChosenAlbumTheServiceWithholds) {
  // A withheld album named explicitly is still chosen, and not_downloadable then reports it, here
  // serial 3.
  const Selection selection = choose_albums(four_albums(), Serials{1, 3});
  EXPECT_EQ(serials_of(selection.chosen), (std::vector<int>{1, 3}));
  EXPECT_EQ(serials_of(not_downloadable(selection.chosen)), (std::vector<int>{3}));
}

TEST(ChooseAlbumsTest, UnknownNumberChoosesNothing) {
  // One unknown serial empties the whole choice: 2 exists but is not chosen, and only 5 and 9 are
  // reported. An empty album list makes every number unknown.
  const Selection selection = choose_albums(four_albums(), Serials{2, 5, 9});
  EXPECT_EQ(selection.unknown, (std::vector<int>{5, 9}));
  EXPECT_TRUE(selection.chosen.empty());
  EXPECT_EQ(choose_albums({}, Serials{1}).unknown, (std::vector<int>{1}));
}

TEST(ChooseAlbumsTest, AlbumWithoutCountIsPassedOverToo) {
  auto albums = four_albums();
  // An empty count alone makes album 2 not downloadable, even though it keeps its data address and
  // granted access.
  albums[1].listed_count = "";
  EXPECT_EQ(serials_of(not_downloadable(choose_albums(albums, Serials{2}).chosen)),
            (std::vector<int>{2}));
}

}  // namespace
}  // namespace tamberlo::cli
