// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace tamberlo {
namespace {

// GBK characters whose second byte equals an ASCII byte that markers are made of.
constexpr std::string_view kTrailBackslash = "\x95\x5C";  // second byte is '\'
// Each trail constant is a lead byte followed by a byte equal to an ASCII character, so a
// byte-by-byte search would find that character inside it; the cases expect every function here to
// skip such trail bytes.
constexpr std::string_view kTrailBar = "\x81\x7C";        // second byte is '|'
constexpr std::string_view kTrailCapitalA = "\x81\x41";   // second byte is 'A'
// A double-byte character whose two bytes are both non-ASCII, used wherever a character, a needle
// or a value must pass through whole.
constexpr std::string_view kZhong = "\xD6\xD0";           // 中
// Counts as a blank: every_text_between trims it from both ends of a value, as it does the ASCII
// space.
constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

// Joins the pieces in order into one std::string. The byte constants are string_views, and keeping
// them as separate pieces also stops a following letter from being read as more hex digits of an
// escape.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string result;
  for (auto part : parts) result.append(part);
  return result;
}

// One find_text call: `from` and `expected` are byte offsets into `source`, and either may be
// kNotFound.
struct FindCase {
  const char* name;
  std::string source;
  std::string needle;
  std::size_t from;
  bool ignore_case;
  std::size_t expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name rather than by the raw GBK bytes of its strings.
void PrintTo(const FindCase& c, std::ostream* out) { *out << c.name; }

class FindText : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindText, FindsAtCharacterStartsOnly) {
  const auto& c = GetParam();
  // The result is the byte offset of the match's first byte, or kNotFound.
  EXPECT_EQ(find_text(c.source, c.needle, c.from, c.ignore_case), c.expected);
}

// Each case name becomes the test's name, so names must stay unique and be made only of letters,
// digits and underscores. Trace of trail_bar_not_matched: the walk reads 'a' at 0, the pair 0x81
// 0x7C at 1 and 2, and finds '|' at 3. An empty needle is expected at 0 whatever the start, unless
// the start is at or past the end or the source is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindText,
    ::testing::Values(
        FindCase{"plain", "abcabc", "bc", 0, false, 1},
        FindCase{"from_start_offset", "abcabc", "bc", 2, false, 4},
        FindCase{"start_zero_is_the_first_byte", "abcabc", "ab", 0, false, 0},
        FindCase{"start_not_found_finds_nothing", "abcabc", "ab", kNotFound, false, kNotFound},
        FindCase{"start_past_end", "abc", "c", 3, false, kNotFound},
        FindCase{"missing", "abc", "d", 0, false, kNotFound},
        FindCase{"needle_longer_than_rest", "abc", "bcd", 0, false, kNotFound},
        FindCase{"match_at_very_end", "abc", "c", 0, false, 2},
        FindCase{"trail_backslash_not_matched", cat({kTrailBackslash, "x"}), "\\", 0, false,
                 kNotFound},
        FindCase{"backslash_after_trail_found", cat({kTrailBackslash, "\\"}), "\\", 0, false, 2},
        FindCase{"trail_bar_not_matched", cat({"a", kTrailBar, "|"}), "|", 0, false, 3},
        FindCase{"trail_not_start_of_longer_marker", cat({kTrailBar, "|b"}), "|b", 0, false, 2},
        FindCase{"trail_capital_not_folded", cat({kTrailCapitalA}), "a", 0, true, kNotFound},
        FindCase{"double_byte_needle", cat({"ab", kZhong, "c"}), std::string(kZhong), 0, false, 2},
        FindCase{"ignore_case_folds_letters", "Set-Cookie: x", "set-cookie:", 0, true, 0},
        FindCase{"exact_keeps_case", "Set-Cookie: x", "set-cookie:", 0, false, kNotFound},
        FindCase{"ignore_case_only_letters", "[", "{", 0, true, kNotFound},
        FindCase{"ignore_case_at_sign_not_backtick", "@", "`", 0, true, kNotFound},
        FindCase{"empty_needle_found_at_zero", "abc", "", 0, false, 0},
        FindCase{"empty_needle_later_start_still_zero", "abc", "", 2, false, 0},
        FindCase{"empty_needle_nothing_left", "abc", "", 3, false, kNotFound},
        FindCase{"empty_needle_empty_source", "", "", 0, false, kNotFound},
        // The walk starts where it is told; a start offset on a trail byte is taken as a start.
        FindCase{"start_on_trail_byte", cat({kTrailBar, "|"}), "|", 1, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// contains_text is expected to agree with find_text: no match inside a double-byte character, and
// exact case unless the third argument is true.
TEST(ContainsText, UsesTheSameWalk) {
  EXPECT_FALSE(contains_text(cat({kTrailBackslash}), "\\"));
  EXPECT_TRUE(contains_text("Album LIST", "list", true));
  EXPECT_FALSE(contains_text("Album LIST", "list"));
}

// source, from, to and ignore_case go straight to replace_text; expected is the whole resulting
// string.
struct ReplaceCase {
  const char* name;
  std::string source, from, to;
  bool ignore_case;
  std::string expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }

class ReplaceText : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceText, ReplacesWholeCharacterMatches) {
  const auto& c = GetParam();
  EXPECT_EQ(replace_text(c.source, c.from, c.to, c.ignore_case), c.expected);
}

// After a match the search resumes past the replaced text in the source. "aa" with a to aa becomes
// "aaaa" because the inserted a's are never searched. "aaa" with aa to b matches at 0, resumes at
// 2 and leaves the last a, giving "ba". A lone lead byte at the end is copied as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceText,
    ::testing::Values(ReplaceCase{"every_occurrence", "a-b-c", "-", "+", false, "a+b+c"},
                      ReplaceCase{"inserted_text_not_searched_again", "aa", "a", "aa", false,
                                  "aaaa"},
                      ReplaceCase{"non_overlapping", "aaa", "aa", "b", false, "ba"},
                      ReplaceCase{"trail_byte_kept", cat({kTrailBackslash, "\\"}), "\\", "/", false,
                                  cat({kTrailBackslash, "/"})},
                      ReplaceCase{"ignore_case", "xAx", "a", "b", true, "xbx"},
                      ReplaceCase{"empty_from_changes_nothing", "abc", "", "z", false, "abc"},
                      ReplaceCase{"lone_lead_byte_at_end_kept", "a\xB0", "a", "b", false, "b\xB0"}),
    [](const auto& info) { return std::string(info.param.name); });

// text_between's arguments and the expected cut. An empty expected string stands for every failure
// as well as for an empty value.
struct BetweenCase {
  const char* name;
  std::string source, start, end;
  std::size_t from;
  bool ignore_case;
  std::string expected;
};

void PrintTo(const BetweenCase& c, std::ostream* out) { *out << c.name; }

class TextBetween : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetween, CutsStrictlyBetweenMarkers) {
  const auto& c = GetParam();
  EXPECT_EQ(text_between(c.source, c.start, c.end, c.from, c.ignore_case), c.expected);
}

// kQuoteMarker in a marker matches a double quote in the source, as quote_marker_in_both shows.
// The same bytes inside the source are copied unchanged and do not end a value.
const std::string kQuote(kQuoteMarker);

// The end marker is searched only after the start marker, so in "&id=7&" the first '&' is passed
// over and the value is "7". `from` is where the search for the start marker begins: in
// "a<1>b<2>", from 1 finds the '<' at 1 and gives "1", while from 2 finds the '<' at 5 and gives
// "2". An empty start marker cuts from the beginning; an empty end marker gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetween,
    ::testing::Values(
        BetweenCase{"value_without_markers", "k=<v>;", "<", ">", 0, false, "v"},
        BetweenCase{"first_start_marker_counts", "id=1&id=2&", "id=", "&", 0, false, "1"},
        BetweenCase{"end_marker_before_start_passed_over", "&id=7&", "id=", "&", 0, false, "7"},
        BetweenCase{"end_missing", "id=7", "id=", "&", 0, false, ""},
        BetweenCase{"start_missing_end_present", "x=7&", "id=", "&", 0, false, ""},
        BetweenCase{"end_right_after_start", "id=&", "id=", "&", 0, false, ""},
        BetweenCase{"quote_marker_in_both", "src=\"a.js\" x", "src=" + kQuote, kQuote, 0, false,
                    "a.js"},
        BetweenCase{"quote_marker_not_rewritten_in_source", "v=" + kQuote + "x\"", "v=", "\"", 0,
                    false, kQuote + "x"},
        BetweenCase{"ignore_case_finds_capitals", "SET-COOKIE: a=b\r\n", "Set-Cookie:", "\r\n", 0,
                    true, " a=b"},
        BetweenCase{"exact_misses_capitals", "SET-COOKIE: a=b\r\n", "Set-Cookie:", "\r\n", 0, false,
                    ""},
        BetweenCase{"trail_byte_equal_to_marker", cat({"<", kTrailBar, "|x|"}), "<", "|", 0, false,
                    cat({kTrailBar})},
        BetweenCase{"start_after_trail_byte", cat({kTrailBackslash, "\\v;"}), "\\", ";", 0, false,
                    "v"},
        BetweenCase{"empty_end_marker", "abc", "a", "", 0, false, ""},
        BetweenCase{"empty_start_marker", "abc;d", "", ";", 0, false, "abc"},
        BetweenCase{"empty_source", "", "a", "b", 0, false, ""},
        BetweenCase{"start_offset_on_the_first_marker", "a<1>b<2>", "<", ">", 1, false, "1"},
        BetweenCase{"start_offset_not_found", "a<1>b<2>", "<", ">", kNotFound, false, ""},
        BetweenCase{"start_offset_after_first", "a<1>b<2>", "<", ">", 2, false, "2"},
        BetweenCase{"start_offset_past_end", "a<1>", "<", ">", 8, false, ""},
        BetweenCase{"double_byte_value", cat({"n='", kZhong, kZhong, "'"}), "n='", "'", 0, false,
                    cat({kZhong, kZhong})}),
    [](const auto& info) { return std::string(info.param.name); });

// The values the album data's photo entries are read with: a blank value is kept, so what
// follows it is not lost.
struct EveryBetweenCase {
  // There is no start offset and no case switch: the cases expect every_text_between to fold case
  // and to trim each value on its own.
  const char* name;
  std::string source, start, end;
  // The values in document order after trimming. A value that is empty or all blanks appears as an
  // empty string and keeps its place.
  std::vector<std::string> expected;
};

void PrintTo(const EveryBetweenCase& c, std::ostream* out) { *out << c.name; }

class EveryTextBetween : public ::testing::TestWithParam<EveryBetweenCase> {};

TEST_P(EveryTextBetween, CollectsEveryValueInOrder) {
  const auto& c = GetParam();
  // The whole vector is compared, so a missing, extra or reordered value fails the case.
  EXPECT_EQ(every_text_between(c.source, c.start, c.end), c.expected);
}

// After a value the scan goes on from its end marker, not past it: in "x'a'b'c'" the quote that
// closes a also opens b, giving a, b and c. A value is dropped when its end marker is missing or
// appears only inside a double-byte character. Unlike text_between, an empty start marker yields
// no values.
INSTANTIATE_TEST_SUITE_P(
    Cases, EveryTextBetween,
    ::testing::Values(
        EveryBetweenCase{"every_value_in_document_order",
                         "x ourl:'7/a.jpg',y ourl:'8/b.jpg',z",
                         "ourl:'",
                         "',",
                         {"7/a.jpg", "8/b.jpg"}},
        EveryBetweenCase{"an_empty_value_is_kept_and_the_scan_goes_on",
                         "ourl:'a',ourl:'b',ourl:'',ourl:'d',",
                         "ourl:'",
                         "',",
                         {"a", "b", "", "d"}},
        EveryBetweenCase{
            "a_blank_value_counts_as_empty", "ourl:' ',ourl:'b',", "ourl:'", "',", {"", "b"}},
        EveryBetweenCase{"values_are_trimmed_of_both_blanks",
                         cat({"ourl:' a ", kFullWidthSpace, "',ourl:'", kFullWidthSpace, "b',"}),
                         "ourl:'",
                         "',",
                         {"a", "b"}},
        EveryBetweenCase{"blanks_inside_a_value_stay", "ourl:'a b',", "ourl:'", "',", {"a b"}},
        EveryBetweenCase{"case_is_folded", "OURL:'a',ourl:'b',", "ourl:'", "',", {"a", "b"}},
        EveryBetweenCase{
            "case_folding_applies_to_the_end_marker_too", "[a]X[b]x", "[", "]x", {"a", "b"}},
        EveryBetweenCase{
            "one_marker_closes_a_value_and_opens_the_next", "x'a'b'c'", "'", "'", {"a", "b", "c"}},
        EveryBetweenCase{"a_value_without_its_end_marker_is_not_taken", "[a][b", "[", "]", {"a"}},
        EveryBetweenCase{"trail_byte_equal_to_the_end_marker",
                         cat({"[", kTrailBar, "a|"}),
                         "[",
                         "|",
                         {cat({kTrailBar, "a"})}},
        EveryBetweenCase{"a_marker_byte_inside_a_double_byte_character_is_not_a_marker",
                         cat({"[", kTrailBackslash, "x]"}), "[", "\\", {}},
        EveryBetweenCase{"no_start_marker_at_all", "nothing here", "[", "]", {}},
        EveryBetweenCase{"empty_source", "", "[", "]", {}},
        EveryBetweenCase{"empty_end_marker", "[a][b]", "[", "", {}},
        EveryBetweenCase{"empty_start_marker", "a]b]", "", "]", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamberlo
