// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "http/cookie_limits.h"
#include "http/cookie_text.h"

namespace tamberlo {
namespace {

TEST(HttpCollectAnswerCookies, TakesEachSetCookieLineInOrderWhateverItsSpelling) {
  EXPECT_EQ(collect_answer_cookies(
                "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/; domain=.163.com\r\nset-cookie: b=2\r\n"
                "X-Other: y\r\n"),
            "a=1; b=2");
}

// Edge cases: an empty or cookie-less block gives "", blanks around the item are trimmed, a value
// keeps its "://" and inner spaces, and two lines that set the same name both stay in line order.
TEST(HttpCollectAnswerCookies, Cases) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n", ""},
      {"SET-COOKIE:   c=3   ", "c=3"},
      {"Set-Cookie: u=http://x/y; path=/", "u=http://x/y"},
      {"Set-Cookie: a=1\r\nSet-Cookie: a=2; path=/", "a=1; a=2"},
      // The line names Set-Cookie and holds a ";" but has no "Set-Cookie:": an empty item.
      {"Set-Cookie: a=1\r\nX-Note: Set-Cookie here; no colon", "a=1; "},
      {"Set-Cookie: v=two words; path=/", "v=two words"},
  };
  for (const auto& [headers, cookies] : cases) {
    EXPECT_EQ(collect_answer_cookies(headers), cookies) << headers;
  }
}

// One merge: the stored text and the answer text before the call, and what each must hold after
// it, since merge_cookies rewrites both in place.
struct MergeCase {
  const char* store;
  const char* answer;
  const char* merged;
  const char* answer_after;
};

// Traced: store "a=1; b=2" with answer "a=9; c=3" gives the answer's items first, then the old
// items whose names the answer did not set, "a=9; c=3; b=2", and the answer comes back as
// "a=9;c=3". A value of "deleted" drops the name from the store but stays in the answer. Of
// repeated stored names the first wins. Blanks inside stored items vanish ("a=x y" to "a=xy"). An
// exact repeat in the answer ("t=1; t=1") is stored once but stays twice in the answer, while
// distinct values of one name ("c=3; c=4") both stay.
TEST(HttpMergeCookies, AnswerFirstThenUntouchedOldItems) {
  const MergeCase cases[] = {
      {"a=1; b=2", "a=9; c=3", "a=9; c=3; b=2", "a=9;c=3"},
      {"a=1; b=2", "b=deleted", "a=1", "b=deleted"},
      {"b=2", "a=deleted", "b=2", "a=deleted"},
      {"a=1; a=2; b=3", "", "a=1; b=3", ""},
      {"", "x=1", "x=1", "x=1"},
      {"", "", "", ""},
      {"a=x y; b = 2", "", "a=xy; b=2", ""},
      {"a=1; b=2", "c=3; c=4", "c=3; c=4; a=1; b=2", "c=3;c=4"},
      {"a=1; b=2", "b=2", "b=2; a=1", "b=2"},
      {"s=1", "t=1; t=1", "t=1; s=1", "t=1;t=1"},
  };
  for (const MergeCase& c : cases) {
    Text store = c.store;
    Text answer = c.answer;
    merge_cookies(store, answer);
    EXPECT_EQ(store, c.merged) << c.store << " <- " << c.answer;
    EXPECT_EQ(answer, c.answer_after) << c.store << " <- " << c.answer;
  }
}

// The size limit applies both to items coming in from the answer and to items already in the
// store.
TEST(HttpMergeCookies, ItemsLargerThanTheLimitAreDropped) {
  const std::string fits(kMaxCookieBytes - 1, 'v');  // with a one-letter name: the limit
  struct SizeCase {
    std::string store;
    std::string answer;
    std::string merged;
  };
  // The first two cases sit on either side of the boundary, one 'v' apart, and the third drops an
  // oversized item that was already stored, leaving only "a=1".
  const SizeCase size_cases[] = {
      {"a=1", "k=" + fits, "k=" + fits + "; a=1"},
      {"a=1", "k=" + fits + "v", "a=1"},
      {"k=" + fits + "v; a=1", "", "a=1"},
      // Refused, so the old value of that name stays.
      {"k=old", "k=" + fits + "v", "k=old"},
  };
  for (const SizeCase& c : size_cases) {
    Text store = c.store;
    Text answer = c.answer;
    merge_cookies(store, answer);
    // The failure message prints sizes, not the texts, which run to thousands of bytes.
    EXPECT_EQ(store, c.merged) << c.store.size() << " <- " << c.answer.size();
  }
}

// A service that sets new cookies with every answer: 200 answers of 200 each.
TEST(HttpMergeCookies, EverNewCookiesStayWithinTheLimitNewestFirst) {
  // 200 answers of 200 distinct names make 40000 names; since no name repeats, no answer replaces
  // an old item and only the limits decide what stays.
  const int answers = 200;
  const int per_answer = 200;
  Text store = "login=1";
  for (int a = 0; a < answers; ++a) {
    Text answer;
    for (int i = 0; i < per_answer; ++i) {
      // Each item ends with "; ", so every answer text has a trailing separator.
      answer += "a" + std::to_string(a) + "_" + std::to_string(i) + "=value; ";
    }
    merge_cookies(store, answer);
  }
  const std::vector<Text> items = split_text(store, "; ");
  // The count must equal kMaxCookieTextItems exactly, so items may not be dropped beyond what the
  // limit needs.
  ASSERT_EQ(items.size(), kMaxCookieTextItems);
  EXPECT_LE(store.size(), kMaxCookieHeaderBytes);
  // The last answer alone fills the limit, in its own order.
  EXPECT_EQ(items.front(), "a" + std::to_string(answers - 1) + "_0=value");
  EXPECT_EQ(items.back(), "a" + std::to_string(answers - 1) + "_" +
                              std::to_string(kMaxCookieTextItems - 1) + "=value");
  // After all 200 merges, no item appears twice.
  EXPECT_EQ(std::unordered_set<Text>(items.begin(), items.end()).size(), items.size());
}

// Thirty items of about 1006 bytes each ("big29=" plus 1000 letters) exercise the byte limit on
// the whole text.
TEST(HttpMergeCookies, LargeCookiesStayWithinTheHeaderBytesNewestFirst) {
  Text store = "login=1";
  const std::string value(1000, 'v');
  for (int a = 0; a < 30; ++a) {
    Text answer = "big" + std::to_string(a) + "=" + value;
    merge_cookies(store, answer);
  }
  EXPECT_LE(store.size(), kMaxCookieHeaderBytes);
  const std::vector<Text> items = split_text(store, "; ");
  ASSERT_GE(items.size(), 7u) << "as many whole items as fit";
  EXPECT_EQ(cookie_name(items.front()), "big29");
  // With n items kept they must run without gaps from big29 down to big(30-n): for example, with 7
  // kept, big29 to big23, newest first.
  EXPECT_EQ(cookie_name(items.back()), "big" + std::to_string(30 - items.size()));
}

// With no "=" the whole trimmed item is the name, and a leading "=" gives an empty name.
TEST(HttpCookieName, TextBeforeTheFirstEqualsSign) {
  EXPECT_EQ(cookie_name(" a = 1 "), "a");
  EXPECT_EQ(cookie_name("k=v=w"), "k");
  EXPECT_EQ(cookie_name(" flag "), "flag");
  EXPECT_EQ(cookie_name("=v"), "");
}

// Items repeat only when equal as whole texts, so "B" and "b" both stay. The first occurrence
// keeps its place. An empty item counts like any other, so in "a; ; b; ; " only the first empty
// one survives.
TEST(HttpJoinDistinct, DropsExactRepeatsOnly) {
  EXPECT_EQ(join_distinct("a; b; a; B", "; "), "a; b; B");
  EXPECT_EQ(join_distinct("", "; "), "");
  EXPECT_EQ(join_distinct("x", "; "), "x");
  EXPECT_EQ(join_distinct("a; ; b; ; ", "; "), "a; ; b");
  EXPECT_EQ(join_distinct("a=1,a=1,a=2", ","), "a=1,a=2");
}

}  // namespace
}  // namespace tamberlo
