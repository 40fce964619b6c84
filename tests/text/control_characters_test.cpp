// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/control_characters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tamberlo {
namespace {

// One row: the input, and what it must become with line breaks replaced and with them kept.
struct ControlCase {
  const char* name;
  std::string text;
  std::string one_line;  // LineBreaks::replaced
  std::string log;       // LineBreaks::kept
};

// gtest prints a parameter through this PrintTo, so a failure names the row instead of dumping its
// bytes.
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ReplaceControlCharacters : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ReplaceControlCharacters, EachControlByteBecomesAQuestionMark) {
  const ControlCase& c = GetParam();
  EXPECT_EQ(replace_control_characters(c.text, LineBreaks::replaced), c.one_line);
  // With line breaks kept, a carriage return survives only directly before a line feed, as the
  // CarriageReturnBeforeALineEnd and LoneCarriageReturns rows show; tabs stay too.
  EXPECT_EQ(replace_control_characters(c.text, LineBreaks::kept), c.log);
}

// The last argument names each test after its row's name, so names must be unique and usable as
// test names.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplaceControlCharacters,
    ::testing::Values(
        ControlCase{"Plain", "abc", "abc", "abc"}, ControlCase{"Empty", "", "", ""},
        ControlCase{"TitleAndClearScreen", "\x1b]0;t\x07\x1b[2Jx", "?]0;t??[2Jx", "?]0;t??[2Jx"},
        ControlCase{"NulAndDelete", std::string("a\0b\x7f", 4), "a?b?", "a?b?"},
        ControlCase{"LineEndsAndTabs", "a\r\nb\nc\td", "a??b?c?d", "a\r\nb\nc\td"},
        ControlCase{"LoneCarriageReturns", "a\rb\r", "a?b?", "a?b?"},
        ControlCase{"CarriageReturnBeforeALineEnd", "\r\r\n", "???", "?\r\n"},
        // GBK second bytes and UTF-8 continuation bytes are never control bytes.
        ControlCase{"GbkCharacters", "\x81\x40\xD2\xFD\x1b", "\x81\x40\xD2\xFD?",
                    "\x81\x40\xD2\xFD?"},
        ControlCase{"Utf8Characters", "\xE6\x98\xA5\x1b", "\xE6\x98\xA5?", "\xE6\x98\xA5?"},
        ControlCase{"HighBytesStay", "\x80\x9b\xff", "\x80\x9b\xff", "\x80\x9b\xff"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tamberlo
