// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/folder_naming.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "catalogue/gbk_literal.h"
#include "scratch_folder.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

struct NameCase {
  const char* album_name_utf8;
  const char* listed_count;
  const char* folder_name_utf8;
};

// Labels each parameterised row with its album name, so a failing row is named in the output.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.album_name_utf8; }

class AlbumFolderNames : public ::testing::TestWithParam<NameCase> {};

// The name goes in as GBK and the listed count as text; the result is turned back into UTF-8 for
// the comparison.
TEST_P(AlbumFolderNames, CleanedNameFollowedByTheListedCount) {
  const NameCase& c = GetParam();
  EXPECT_EQ(gbk_to_utf8(album_folder_name(gbk(c.album_name_utf8), c.listed_count)),
            c.folder_name_utf8);
}

// The rows show ASCII and full-width punctuation and blanks removed while ellipses, book-title
// marks and the full-width space stay; a name that cleans to nothing leaves just the count, and a
// count that cleans to nothing gives "_".
INSTANTIATE_TEST_SUITE_P(
    Table, AlbumFolderNames,
    ::testing::Values(
        NameCase{"旅行：北京（春）！", "30", "旅行北京春30"}, NameCase{"a.b c?d", "7", "abcd7"},
        NameCase{"我的 相册：春游", "25", "我的相册春游25"}, NameCase{"……", "2", "……2"},
        NameCase{"《书》", "1", "《书》1"}, NameCase{"全角　空格", "4", "全角　空格4"},
        NameCase{"say \"hi\"", "3", "sayhi3"},
        NameCase{"家·人，你好、再见。", "9", "家人你好再见9"},
        NameCase{":\\/?*<>|\"：、？。（）·！，. ", "12", "12"},
        // A listed count from the service must not climb out either.
        // Trailing dots go, as Windows would drop them itself.
        NameCase{"", "..", "_"}, NameCase{"a", "1/../..", "a1"}, NameCase{"", "*?<>|:", "_"}));

// clean_folder_name changes its argument in place and also returns the cleaned text, so both must
// agree.
TEST(CleanFolderName, CleansTheCallersTextAndReturnsIt) {
  Text name = gbk("旅行：北京（春）！");
  const Text returned = clean_folder_name(name);
  EXPECT_EQ(gbk_to_utf8(name), "旅行北京春");
  EXPECT_EQ(returned, name);
}

// The text is walked by GBK character, a lead byte taking the next byte along, so both pairs stay
// whole while the lone backslash in "a\b" goes.
TEST(CleanFolderName, NeverCutsADoubleByteCharacter) {
  // The second bytes of these characters are "\" and "|" ; they are not separators.
  Text name =
      "\x81\x5C\x81\x7C"
      "a\\b";
  EXPECT_EQ(clean_folder_name(name),
            "\x81\x5C\x81\x7C"
            "ab");
}

// what labels the row in the test output; account is the input and folder the expected name.
struct OwnerCase {
  const char* what;
  std::string account;
  std::string folder;
};

void PrintTo(const OwnerCase& c, std::ostream* out) { *out << c.what; }

class OwnerFolderNames : public ::testing::TestWithParam<OwnerCase> {};

// owner_folder_name works on the account's bytes as given; the test converts nothing.
TEST_P(OwnerFolderNames, StayInsideTheSaveLocation) {
  const OwnerCase& c = GetParam();
  EXPECT_EQ(owner_folder_name(c.account), c.folder) << c.what;
}

// Separators, control characters and the characters Windows refuses go, as do trailing dots and
// blanks; an empty or dots-only name becomes "_"; a reserved device name, alone or before an
// extension or blank, gets "_" right after it, while COM0 and longer names stay.
INSTANTIATE_TEST_SUITE_P(
    Table, OwnerFolderNames,
    ::testing::Values(OwnerCase{"an ordinary account", "abc_123", "abc_123"},
                      OwnerCase{"empty", "", "_"}, OwnerCase{"the folder itself", ".", "_"},
                      OwnerCase{"the parent folder", "..", "_"},
                      OwnerCase{"a climbing path", "../../etc", "....etc"},
                      OwnerCase{"an absolute path", "/tmp/x", "tmpx"},
                      OwnerCase{"backslashes", "a\\..\\b", "a..b"},
                      OwnerCase{"control characters", "a\tb\x01\x7F", "ab"},
                      OwnerCase{"dots inside a name stay", "a..b", "a..b"},
                      OwnerCase{"a double-byte character ending in a backslash byte", "\x81\x5C",
                                "\x81\x5C"},
                      // What Windows refuses in a name, refused everywhere.
                      OwnerCase{"characters Windows refuses", "a:b*c?d\"e<f>g|h", "abcdefgh"},
                      OwnerCase{"a trailing dot", "abc.", "abc"},
                      OwnerCase{"trailing dots and blanks", "abc . .", "abc"},
                      OwnerCase{"a leading dot stays", ".abc", ".abc"},
                      OwnerCase{"an e-mail account stays", "x.y@163.com", "x.y@163.com"},
                      OwnerCase{"a device name", "CON", "CON_"},
                      OwnerCase{"a device name in lower case", "nul", "nul_"},
                      OwnerCase{"a device name with an extension", "aux.txt", "aux_.txt"},
                      OwnerCase{"a numbered device name", "com1", "com1_"},
                      OwnerCase{"the last numbered device name", "LPT9.a.b", "LPT9_.a.b"},
                      OwnerCase{"a device name before a blank", "prn .x", "prn _.x"},
                      OwnerCase{"a device name left by a trailing dot", "CON.", "CON_"},
                      OwnerCase{"COM0 is no device", "COM0", "COM0"},
                      OwnerCase{"a longer name is no device", "CONSOLE", "CONSOLE"},
                      OwnerCase{"a device name inside a name", "myaux", "myaux"}));

// The length is measured in UTF-8 but the GBK text is cut only between characters: a limit of 5
// keeps one character (3 bytes), and a limit of 2 keeps none.
TEST(NameLength, CutAtACharacterBoundary) {
  const Text two = gbk("中文");  // six bytes once in UTF-8
  EXPECT_EQ(cut_to_utf8_limit(two, 6), two);
  EXPECT_EQ(cut_to_utf8_limit(two, 5), gbk("中"));
  EXPECT_EQ(cut_to_utf8_limit(two, 2), "");
  EXPECT_EQ(cut_to_utf8_limit("a" + two, 4), "a" + gbk("中"));
}

// The name is "a" and 100 two-byte GBK characters, each three bytes once in UTF-8.
TEST(NameLength, LongAlbumNameIsCutBeforeTheCountIsAppended) {
  Text name = "a";
  for (int i = 0; i < 100; ++i) name += gbk("中");
  const Text folder = album_folder_name(name, "25");
  const std::string utf8 = gbk_to_utf8(folder);
  EXPECT_LE(utf8.size(), kNameLimitBytes);
  // "a" and 84 whole characters (253 bytes) leave room for the count, an 85th would not.
  EXPECT_EQ(utf8.size(), 1u + 84 * 3 + 2);
  // The count is appended whole after the cut, so the last two bytes are the count itself.
  EXPECT_EQ(folder.substr(folder.size() - 2), "25");
  // In GBK the kept part is the first 1 + 84 * 2 bytes of the input, the same 85 characters.
  EXPECT_EQ(folder.substr(0, folder.size() - 2), name.substr(0, 1 + 84 * 2));
}

// The device mark goes in first and the cut comes after, so the result fills the limit exactly
// with "PRN_." intact and limit minus 5 x's behind it.
TEST(NameLength, ADeviceNameWithALongExtensionKeepsItsMarkWithinTheLimit) {
  const std::string account = "PRN." + std::string(300, 'x');
  const Text folder = owner_folder_name(account);
  EXPECT_EQ(folder.size(), kNameLimitBytes);
  EXPECT_EQ(folder, "PRN_." + std::string(kNameLimitBytes - 5, 'x'));
}

TEST(NameLength, LongOwnerAccountIsCut) {
  const std::string account(300, 'x');
  EXPECT_EQ(owner_folder_name(account), std::string(kNameLimitBytes, 'x'));
}

// 400 two-byte characters cut to the limit with "1234" after them must still make a name the file
// system accepts.
TEST(NameLength, TheLongestFolderNameCanBeCreated) {
  testing::ScratchFolder scratch;
  Text name;
  for (int i = 0; i < 200; ++i) name += gbk("相册");
  std::filesystem::path folder = scratch.path() / path_from_gbk(album_folder_name(name, "1234"));
  EXPECT_TRUE(ensure_folder(folder));
  EXPECT_TRUE(folder_exists(folder));
}

// ensure_folder changes the path it is given: afterwards the path ends in a separator, so
// has_filename is false and parent_path gives back the folder itself.
TEST(EnsureFolder, CreatesEveryMissingFolderAndEndsThePathWithASeparator) {
  testing::ScratchFolder scratch;
  std::filesystem::path folder = scratch.path() / path_from_gbk(gbk("相册")) / "abc" / "x25";
  std::error_code error;
  EXPECT_TRUE(ensure_folder(folder, error)) << error.message();
  EXPECT_FALSE(folder.has_filename());
  EXPECT_EQ(folder.parent_path(), scratch.path() / path_from_gbk(gbk("相册")) / "abc" / "x25");
  EXPECT_TRUE(folder_exists(folder.parent_path()));
  // An existing folder is fine, and a second separator is not added.
  EXPECT_TRUE(ensure_folder(folder, error));
  EXPECT_EQ(folder.parent_path(), scratch.path() / path_from_gbk(gbk("相册")) / "abc" / "x25");
}

// A plain file named "owner" stands in the path, so creation fails with the error set, and
// folder_exists answers false for a file.
TEST(EnsureFolder, AFileInTheWayGivesTheSystemsReason) {
  testing::ScratchFolder scratch;
  // The temporary stream is destroyed at the end of the statement, so the file is written and
  // closed before ensure_folder runs.
  std::ofstream(scratch.path() / "owner") << "not a folder";
  std::filesystem::path folder = scratch.path() / "owner" / "album1";
  std::error_code error;
  EXPECT_FALSE(ensure_folder(folder, error));
  EXPECT_TRUE(error);
  EXPECT_FALSE(folder_exists(scratch.path() / "owner"));
}

}  // namespace
}  // namespace tamberlo
