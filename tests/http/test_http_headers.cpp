// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "http/request_forms.h"

namespace tamberlo {
namespace {

// Used as the request address and also as the Referer the forms are expected to add by default.
constexpr const char* kUrl = "http://photo.163.com/demo/";
constexpr const char* kAgentLine = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
constexpr const char* kTypeLine = "Content-Type: application/x-www-form-urlencoded";
// What a service hands the forms when its requests leave these lines out.
const HeaderDefaults kDefaults{"Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)", "zh-cn", true};

// A caller's header block, and the lines the browser library's form sends for it.
struct CompletionCase {
  // Shown as the test's name through PrintTo and the name generator passed to
  // INSTANTIATE_TEST_SUITE_P.
  const char* name;
  const char* headers;
  std::string expected;  // "\r\n"-joined
};

// Gives gtest a readable parameter in failure output instead of a dump of the struct's bytes.
void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }

class HttpHeaderCompletion : public testing::TestWithParam<CompletionCase> {};

// internet_get keeps the caller's lines first, then appends Accept, Referer, Accept-Language and
// Content-Type in that order for whichever the block lacks. The agent default is not among this
// form's lines.
TEST_P(HttpHeaderCompletion, AppendsOnlyTheDefaultsTheBlockLacks) {
  const CompletionCase& c = GetParam();
  // The expected block is written as one string and split at "\r\n" to compare line by line.
  EXPECT_EQ(internet_get(kUrl, kDefaults, c.headers).header_lines, split_text(c.expected, "\r\n"));
}

// The tail shared by every case whose block holds no recognised Referer, Accept-Language or
// Content-Type line.
const std::string kDefaultsAfterAccept =
    std::string("\r\nReferer: ") + kUrl + "\r\nAccept-Language: zh-cn\r\n" + kTypeLine;

// The Referer check is case-sensitive and also matches inside another name, so "referer:" gets a
// second Referer while "X-Referer:" suppresses it. A lower-case content-type still gets the
// default. A trailing "\r\n" adds no empty line. A block with all four lines comes back unchanged
// except for its final line break.
INSTANTIATE_TEST_SUITE_P(
    Http, HttpHeaderCompletion,
    testing::Values(
        CompletionCase{"internet_empty", "", "Accept: */*" + kDefaultsAfterAccept},
        CompletionCase{"own_referer_kept", "Referer: http://other/",
                       std::string("Referer: http://other/\r\nAccept: */*\r\nAccept-Language: "
                                   "zh-cn\r\n") +
                           kTypeLine},
        CompletionCase{"lower_case_referer_gets_a_second", "referer: http://other/",
                       "referer: http://other/\r\nAccept: */*" + kDefaultsAfterAccept},
        CompletionCase{
            "x_referer_counts_as_referer", "X-Referer: r",
            std::string("X-Referer: r\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n") + kTypeLine},
        CompletionCase{"lower_case_content_type_gets_default_too", "content-type: text/plain",
                       "content-type: text/plain\r\nAccept: */*" + kDefaultsAfterAccept},
        CompletionCase{"trailing_line_break_sends_no_empty_line", "Host: a\r\n",
                       "Host: a\r\nAccept: */*" + kDefaultsAfterAccept},
        CompletionCase{"complete_block_unchanged",
                       "Accept: a\r\nReferer: r\r\nAccept-Language: en\r\nContent-Type: t\r\n",
                       "Accept: a\r\nReferer: r\r\nAccept-Language: en\r\nContent-Type: t"}),
    [](const testing::TestParamInfo<CompletionCase>& info) { return info.param.name; });

// Unlike the internet form, the object form always sets all five lines and puts the agent among
// them, between Accept-Language and Content-Type.
TEST(HttpObjectHeaders, SetsEveryDefaultWithTheAgentBeforeTheType) {
  EXPECT_EQ(object_get(kUrl, kDefaults).header_lines,
            (std::vector<std::string>{"Accept: */*", std::string("Referer: ") + kUrl,
                                      "Accept-Language: zh-cn", kAgentLine, kTypeLine}));
}

// The split happens at the first colon only, so a port or query after it stays in the value. Both
// parts lose surrounding spaces but not tabs, and a line with no colon gives two empty strings.
TEST(HttpHeaderLine, SplitsAtTheFirstColonAndTrims) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Referer: http://a:8080/x?y=1", "Referer", "http://a:8080/x?y=1"},
      {"  Name  :  value with  space  ", "Name", "value with  space"},
      {"Name:", "Name", ""},
      {":value", "", "value"},
      {"no colon here", "", ""},
      {"", "", ""},
      {"Tab:\tv\t", "Tab", "\tv\t"},
  };
  for (const auto& [line, name, value] : cases) {
    EXPECT_EQ(header_name(line), name) << line;
    EXPECT_EQ(header_value(line), value) << line;
  }
}

}  // namespace
}  // namespace tamberlo
