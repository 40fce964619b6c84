// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tamberlo::pages {
namespace {

// One input and the exact output expected from the function under test.
struct TextCase {
  std::string raw;
  std::string expected;
};

TEST(PageText, HtmlTextLeavesNoMarkupAndNoControlCharacters) {
  // The last case gives its length, 10, because the embedded \0 would end a plain literal; NUL,
  // 0x01 and 0x7F are dropped, while tab and newline stay.
  const TextCase cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\" onerror=\"alert(1)", "&quot; onerror=&quot;alert(1)"},
      {"' onload='x'", "&#39; onload=&#39;x&#39;"},
      {"&amp; stays text", "&amp;amp; stays text"},
      {"家人相册 2008", "家人相册 2008"},
      {std::string("a\0b\x01\x7f"
                   "c\td\ne",
                   10),
       "abc\td\ne"},
  };
  // Failures print the raw input.
  for (const TextCase& c : cases) EXPECT_EQ(html_text(c.raw), c.expected) << c.raw;
}

TEST(PageText, UrlSegmentKeepsEveryByteOfTheName) {
  // A "/" becomes %2F, so "../up" stays one segment, and ~, -, _ and . are left as they are.
  const TextCase cases[] = {
      {"1_ab12.jpg", "1_ab12.jpg"},
      {"my photo.jpg", "my%20photo.jpg"},
      {"a#b?c.jpg", "a%23b%3Fc.jpg"},
      {"100%.jpg", "100%25.jpg"},
      {"家.jpg", "%E5%AE%B6.jpg"},
      {"../up", "..%2Fup"},
      {"javascript:alert(1)", "javascript%3Aalert%281%29"},
      {"a\"b<c>&'", "a%22b%3Cc%3E%26%27"},
      {"back\\slash", "back%5Cslash"},
      {"~-_.", "~-_."},
  };
  for (const TextCase& c : cases) EXPECT_EQ(url_segment(c.raw), c.expected) << c.raw;
}

}  // namespace
}  // namespace tamberlo::pages
