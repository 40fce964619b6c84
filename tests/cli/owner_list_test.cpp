// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/owner_list.h"

#include <gtest/gtest.h>

namespace tamberlo::cli {
namespace {

// Skipped: a leading UTF-8 byte order mark, comment lines even when indented, and blank or
// whitespace-only lines. Kept lines lose surrounding spaces and tabs but keep a "#m=0&p=1"
// fragment, CR line ends are dropped, and a last line without a newline still counts.
TEST(OwnerListTest, LinesTakenAndLeftOut) {
  const OwnerList list = parse_owner_list(ServiceHosts{}, 
      "\xEF\xBB\xBF# owners to back up\r\n"
      "http://photo.163.com/demo/\r\n"
      "\n"
      "   \t\n"
      "  #http://photo.163.com/old/\n"
      "\thttp://photo.163.com/travel/#m=0&p=1  \n"
      "http://photo.163.com/amy/");
  // A bad_line of 0 means no line was refused.
  EXPECT_EQ(list.bad_line, 0) << list.problem;
  EXPECT_EQ(list.addresses, (std::vector<std::string>{"http://photo.163.com/demo/",
                                                      "http://photo.163.com/travel/#m=0&p=1",
                                                      "http://photo.163.com/amy/"}));
}

TEST(OwnerListTest, TheFirstBadLineByItsNumber) {
  const struct {
    const char* text;
    int line;
    const char* problem;
  } cases[] = {
      {"http://photo.163.com/demo/\nhttp://example.com/x\n", 2,
       "\"http://example.com/x\": it is no owner's home page address"},
      {"\n\n# x\nnot an address\nhttp://example.com/\n", 4,
       "\"not an address\": it is no owner's home page address"},
      {"http://photo.163.com/\xF0\x9F\x98\x80/\n", 1,
       "\"http://photo.163.com/\xF0\x9F\x98\x80/\": it holds characters the album service "
       "cannot be asked with (GBK)"},
  };
  for (const auto& c : cases) {
    const OwnerList list = parse_owner_list(ServiceHosts{}, c.text);
    EXPECT_EQ(list.bad_line, c.line) << c.text;
    EXPECT_EQ(list.problem, c.problem) << c.text;
  }
  // A list of only comments and blank lines yields no addresses.
  EXPECT_TRUE(parse_owner_list(ServiceHosts{}, "# nothing\n\n").addresses.empty());
}

}  // namespace
}  // namespace tamberlo::cli
