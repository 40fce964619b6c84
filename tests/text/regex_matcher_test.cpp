// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/regex_matcher.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "support/regex_replace.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

// Test sources are UTF-8; the matcher works on GBK.
Text gbk(std::string_view utf8) { return utf8_to_gbk(utf8); }

// Nine lazy groups, one per field; the \/ splits lurl at its first slash, group 5 begins with the
// quote before t's value and group 8 ends with the comma before purl, as the expectations below
// follow.
const std::string kAlbumListPattern =
    "id:(.*?),name:'(.*?)',s:(.*?),count:(.*?),t:(.*?)',lurl:'(.*?)\\/(.*?)',dmt:(.*?)purl:'(.*?)'";

struct Album {
  std::string id, name, count, lurl, purl;
};

// Builds one record in the shape the pattern reads, braces included; a match runs from id to
// purl's closing quote, so it lacks the braces.
std::string record(const Album& a) {
  return "{id:" + a.id + ",name:'" + a.name + "',s:0,count:" + a.count + ",t:'1262304000000'," +
         "lurl:'" + a.lurl + "',dmt:1262304000000,purl:'" + a.purl + "'}";
}

// Chinese names, a name holding | and a backslash, a zero count and an empty purl give each group
// awkward text.
const std::vector<Album> kAlbums = {
    {"215667082", "我的相册", "25", "12/photo/owner/cover1.jpg", "photo/data/215667082.js"},
    {"215667083", "旅行 2009", "0", "7/p/cover2.jpg", ""},
    {"215667084", "家人|照片\\", "103", "3/c.jpg", "photo/data/215667084.js"},
};

// Records are joined by a comma and then the separator, so only the text between records changes
// from case to case.
std::string album_list(const std::string& separator) {
  std::string list = "var g_a$1d = [";
  for (std::size_t k = 0; k < kAlbums.size(); ++k) {
    if (k != 0) list += "," + separator;
    list += record(kAlbums[k]);
  }
  return list + "];";
}

class AlbumList : public ::testing::TestWithParam<std::string> {};

TEST_P(AlbumList, EveryRecordGivesItsFields) {
  RegexMatcher matcher;
  // The pattern is ASCII; only the subject needs converting, since the matcher works on GBK bytes.
  ASSERT_TRUE(matcher.execute(kAlbumListPattern, gbk(album_list(GetParam()))));
  ASSERT_EQ(matcher.match_count(), 3);
  // The count of groups in the pattern, whatever the match.
  EXPECT_EQ(matcher.submatch_count(), 9);
  for (int m = 1; m <= 3; ++m) {
    const Album& a = kAlbums[static_cast<std::size_t>(m - 1)];
    SCOPED_TRACE(a.id);
    EXPECT_EQ(matcher.submatch_text(m, 1), a.id);
    EXPECT_EQ(matcher.submatch_text(m, 2), gbk(a.name));
    EXPECT_EQ(matcher.submatch_text(m, 4), a.count);
    EXPECT_EQ(matcher.submatch_text(m, 5), "'1262304000000");
    EXPECT_EQ(matcher.submatch_text(m, 6), a.lurl.substr(0, a.lurl.find('/')));
    EXPECT_EQ(matcher.submatch_text(m, 7), a.lurl.substr(a.lurl.find('/') + 1));
    EXPECT_EQ(matcher.submatch_text(m, 8), "1262304000000,");
    EXPECT_EQ(matcher.submatch_text(m, 9), a.purl);
    // substr(1, size - 2) drops the braces, which lie outside the match.
    EXPECT_EQ(matcher.match_text(m), gbk(record(a).substr(1, record(a).size() - 2)));
    // Group numbers out of range, 0 among them, give empty text rather than the whole match.
    EXPECT_EQ(matcher.submatch_text(m, 10), "");
    EXPECT_EQ(matcher.submatch_text(m, 0), "");
  }
  // Matches are numbered from 1; 0 and one past the last give empty text.
  EXPECT_EQ(matcher.match_text(0), "");
  EXPECT_EQ(matcher.match_text(4), "");
  EXPECT_EQ(matcher.submatch_text(0, 1), "");
  EXPECT_EQ(matcher.submatch_text(4, 1), "");
}

// The service writes the whole array on one line; one record per line must read the same.
INSTANTIATE_TEST_SUITE_P(Text, AlbumList, ::testing::Values("", "\n", "\r\n"),
                         [](const auto& info) {
                           // Cases are named by index, as the separators would not make valid test
                           // names.
                           return "separator_" + std::to_string(info.index);
                         });

TEST(RegexMatcher, RecordBrokenByLineFeedIsNotMatched) {
  std::string list = record(kAlbums[0]) + "," + record(kAlbums[1]) + "," + record(kAlbums[2]);
  // The line feed goes just before the comma of the second record's s: field; since . does not
  // cross it, that record cannot match and the third becomes match 2.
  list.insert(list.find(",s:", list.find(kAlbums[1].id)), "\n");
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.execute(kAlbumListPattern, gbk(list)));
  ASSERT_EQ(matcher.match_count(), 2);
  EXPECT_EQ(matcher.submatch_text(1, 1), kAlbums[0].id);
  EXPECT_EQ(matcher.submatch_text(2, 1), kAlbums[2].id);
  EXPECT_EQ(matcher.submatch_text(2, 2), gbk(kAlbums[2].name));
}

TEST(RegexMatcher, TrailBytesOfGbkCharactersAreNotAsciiToTheEngine) {
  // 0x95 0x5C and 0x81 0x7C end in the bytes of '\' and '|'.
  RegexMatcher matcher;
  // The class holds | and a backslash; neither may match a trail byte, so the engine must take
  // each two bytes as one character.
  ASSERT_TRUE(matcher.execute("[|\\\\]", "\x95\x5C\x81\x7C"));
  EXPECT_EQ(matcher.match_count(), 0);
  // The lazy group has to run over both characters up to the closing quote.
  ASSERT_TRUE(matcher.execute("'(.*?)'", "'\x95\x5C\x81\x7C'"));
  EXPECT_EQ(matcher.submatch_text(1, 1), "\x95\x5C\x81\x7C");
}

struct FlagCase {
  const char* name;
  std::string pattern;
  std::string subject;
  bool case_sensitive;
  bool multiline;
  bool global;
  std::vector<std::string> matches;
};

void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.name; }

class Flags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(Flags, DecideWhatMatches) {
  const auto& c = GetParam();
  RegexMatcher matcher;
  // After the subject come case_sensitive, multiline and global, in the order of the fields.
  ASSERT_TRUE(matcher.execute(c.pattern, c.subject, c.case_sensitive, c.multiline, c.global));
  std::vector<std::string> found;
  for (int m = 1; m <= matcher.match_count(); ++m) found.push_back(matcher.match_text(m));
  EXPECT_EQ(found, c.matches);
}

// An empty match moves the search on by one character, a two-byte GBK character counting as one:
// x* on one such character and a gives three empty matches, the last at the end; matches never
// overlap, so the fifth a of aaaaa stays unmatched.
INSTANTIATE_TEST_SUITE_P(
    Text, Flags,
    ::testing::Values(
        FlagCase{"ignore_case_by_default",
                 "ALBUM",
                 "album Album",
                 false,
                 true,
                 true,
                 {"album", "Album"}},
        FlagCase{"case_sensitive_misses", "ALBUM", "album Album", true, true, true, {}},
        FlagCase{"global_off_first_only", "a\\d", "a1 a2 a3", false, true, false, {"a1"}},
        FlagCase{"non_overlapping", "aa", "aaaaa", false, true, true, {"aa", "aa"}},
        FlagCase{"multiline_anchor_at_line", "^b.", "a\nbc\nbd", false, true, true, {"bc", "bd"}},
        FlagCase{"single_line_anchor_at_start_only", "^b.", "a\nbc", false, false, true, {}},
        FlagCase{"multiline_end_anchor", "\\d$", "a1\nb2", false, true, true, {"1", "2"}},
        FlagCase{"dot_does_not_cross_line_feed", "a.b", "a\nb a-b", false, true, true, {"a-b"}},
        FlagCase{"empty_matches_step_one_character",
                 "x*",
                 "\xD6\xD0"
                 "a",
                 false,
                 true,
                 true,
                 {"", "", ""}},
        FlagCase{"empty_after_match", "a*", "ab", false, true, true, {"a", "", ""}},
        FlagCase{"escaped_slash", "a\\/b", "a/b", false, true, true, {"a/b"}},
        FlagCase{"unicode_escape", "\\u4E2D", "x\xD6\xD0", false, true, true, {"\xD6\xD0"}},
        FlagCase{"escaped_chinese_is_literal",
                 "\\\xD6\xD0",
                 "\xD6\xD0",
                 false,
                 true,
                 true,
                 {"\xD6\xD0"}},
        FlagCase{"control_escape", "\\cI", "a\tb", false, true, true, {"\t"}},
        // The script engines read these escapes as the letter itself; none may match a lone
        // byte of a Chinese character, an anchor or a Unicode class.
        FlagCase{"escaped_letters_are_literal",
                 "\\C|\\A|\\z|\\Q|\\E|\\p|\\P",
                 "\xD6\xD0"
                 "CAzQEpP",
                 true,
                 true,
                 true,
                 {"C", "A", "z", "Q", "E", "p", "P"}},
        FlagCase{"chinese_class",
                 "[\xD6\xD0\xCE\xC4]+",
                 "a\xD6\xD0\xCE\xC4z",
                 false,
                 true,
                 true,
                 {"\xD6\xD0\xCE\xC4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexMatcher, PatternsTheEngineRefusesFailQuietly) {
  // Unclosed and stray parentheses, a backreference, lookahead, lookbehind and a leading
  // quantifier are each refused: execute returns false and the matcher stays empty.
  for (const std::string pattern : {"id:(.*?", "a)", "(a)\\1", "a(?=b)", "(?<=a)b", "*a"}) {
    SCOPED_TRACE(pattern);
    RegexMatcher matcher;
    EXPECT_FALSE(matcher.execute(pattern, "id:a ab aab"));
    EXPECT_EQ(matcher.match_count(), 0);
    EXPECT_EQ(matcher.submatch_count(), 0);
    EXPECT_EQ(matcher.match_text(1), "");
  }
}

TEST(RegexMatcher, BeforeAnyRunEverythingIsEmpty) {
  const RegexMatcher matcher;
  EXPECT_EQ(matcher.match_count(), 0);
  EXPECT_EQ(matcher.submatch_count(), 0);
  EXPECT_EQ(matcher.match_text(1), "");
  EXPECT_EQ(matcher.submatch_text(1, 1), "");
  // Set to 0 first, so reading kNotFound shows match_text wrote it.
  std::size_t position = 0;
  EXPECT_EQ(matcher.match_text(1, &position), "");
  EXPECT_EQ(position, kNotFound);
}

TEST(RegexMatcher, SecondRunForgetsTheFirst) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.execute("(\\d)", "1 2 3"));
  ASSERT_EQ(matcher.match_count(), 3);
  // A run that succeeds but finds nothing still drops the first run's matches, and so does the
  // failed run below.
  ASSERT_TRUE(matcher.execute("(x)(y)", "1 2 3"));
  EXPECT_EQ(matcher.match_count(), 0);
  EXPECT_EQ(matcher.match_text(1), "");
  EXPECT_EQ(matcher.submatch_text(1, 1), "");
  EXPECT_FALSE(matcher.execute("(", "1 2 3"));
  EXPECT_EQ(matcher.match_count(), 0);
}

TEST(RegexMatcher, QuoteMarkerStandsForADoubleQuoteOnlyWhenAsked) {
  const std::string pattern =
      "src=" + std::string(kQuoteMarker) + "(.*?)" + std::string(kQuoteMarker);
  const std::string subject = "<script src=\"a.js\">";
  RegexMatcher matcher;
  // The sixth argument turns kQuoteMarker into a double quote; the matched text is the subject's,
  // quote included.
  ASSERT_TRUE(matcher.execute(pattern, subject, false, true, true, true));
  ASSERT_EQ(matcher.match_count(), 1);
  EXPECT_EQ(matcher.submatch_text(1, 1), "a.js");
  EXPECT_EQ(matcher.match_text(1), "src=\"a.js\"");

  // Without it the marker matches only itself, so the quoted subject gives nothing while a subject
  // spelling out the markers matches.
  ASSERT_TRUE(matcher.execute(pattern, subject));
  EXPECT_EQ(matcher.match_count(), 0);
  ASSERT_TRUE(matcher.execute(
      pattern, "src=" + std::string(kQuoteMarker) + "b" + std::string(kQuoteMarker)));
  EXPECT_EQ(matcher.submatch_text(1, 1), "b");
}

TEST(RegexMatcher, GroupThatTookNoPartIsEmpty) {
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.execute("(a)|(b)", "b"));
  // Started at 99 so that a write of kNotFound shows.
  std::size_t position = 99;
  // Group 1 took no part, as the subject matched the other branch, so its text is empty and its
  // position kNotFound; submatch_count still counts both groups.
  EXPECT_EQ(matcher.submatch_text(1, 1, &position), "");
  EXPECT_EQ(position, kNotFound);
  EXPECT_EQ(matcher.submatch_text(1, 2, &position), "b");
  EXPECT_EQ(position, 0);
  EXPECT_EQ(matcher.submatch_count(), 2);
}

TEST(RegexMatcher, PositionsAreByteOffsetsInTheGbkSubject) {
  // The same text occurs before the match; a search from a character count would find it.
  const Text subject = gbk("中文abc中文中abcd");
  RegexMatcher matcher;
  // \S takes the whole two-byte character as one non-space.
  ASSERT_TRUE(matcher.execute("c(\\S)", subject));
  ASSERT_EQ(matcher.match_count(), 2);
  std::size_t position = 0;
  EXPECT_EQ(matcher.match_text(1, &position), gbk("c中"));
  EXPECT_EQ(position, 6);
  EXPECT_EQ(matcher.submatch_text(1, 1, &position), gbk("中"));
  EXPECT_EQ(position, 7);
  EXPECT_EQ(matcher.match_text(2, &position), "cd");
  EXPECT_EQ(position, subject.size() - 2);
  EXPECT_EQ(matcher.match_text(3, &position), "");
  EXPECT_EQ(position, kNotFound);
}

struct ReplaceCase {
  const char* name;
  std::string pattern, subject, replacement;
  bool global;
  std::string expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class Replace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replace, RewritesTheKeptSubject) {
  const auto& c = GetParam();
  RegexMatcher matcher;
  ASSERT_TRUE(matcher.execute(c.pattern, c.subject, false, true, c.global));
  // replace_matches rebuilds the subject from the matcher's results: $n puts in group n, $& the
  // whole match, $$ a dollar sign, $` and $' the text before and after the match.
  EXPECT_EQ(test::replace_matches(matcher, c.subject, c.replacement), c.expected);
}

// A group the pattern lacks, and $0, stay literal, while $10 with a single group reads as $1 then
// 0; without global only the first match is replaced.
INSTANTIATE_TEST_SUITE_P(
    Text, Replace,
    ::testing::Values(ReplaceCase{"groups_everywhere", "(\\d+)-(\\d+)", "1-2 33-44", "$2:$1", true,
                                  "2:1 44:33"},
                      ReplaceCase{"first_only_without_global", "\\d", "1 2 3", "#", false, "# 2 3"},
                      ReplaceCase{"whole_match_and_dollar", "b", "abc", "[$&$$]", true, "a[b$]c"},
                      ReplaceCase{"context", "b", "abc", "<$`|$'>", true, "a<a|c>c"},
                      ReplaceCase{"missing_group_stays_literal", "(a)", "a", "$2$0", true, "$2$0"},
                      ReplaceCase{"two_digit_group_falls_back", "(a)", "a", "$10", true, "a0"},
                      ReplaceCase{"no_match_unchanged", "x", "abc", "y", true, "abc"},
                      ReplaceCase{"chinese_kept", "\xD6\xD0", "\xCE\xC4\xD6\xD0\xCE\xC4",
                                  "\xD7\xD6", true, "\xCE\xC4\xD7\xD6\xCE\xC4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegexMatcher, CopyKeepsItsOwnMatches) {
  RegexMatcher original;
  ASSERT_TRUE(original.execute("(\\d)", "7 8"));
  // The copy holds its own results, so a later run on the original leaves them as they were.
  const RegexMatcher copy = original;
  ASSERT_TRUE(original.execute("(x)", "7 8"));
  EXPECT_EQ(original.match_count(), 0);
  EXPECT_EQ(copy.match_count(), 2);
  EXPECT_EQ(copy.submatch_text(2, 1), "8");
  // replace_matches works from the copy's results, with the subject given again.
  EXPECT_EQ(test::replace_matches(copy, "7 8", "<$1>"), "<7> <8>");
}

}  // namespace
}  // namespace tamberlo
