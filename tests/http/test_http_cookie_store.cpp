// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "http/cookie_limits.h"
#include "http/cookie_store.h"
#include "support/netscape_cookies.h"

namespace tamberlo {
namespace {

using std::chrono::system_clock;

// Each test gets its own empty store.
class HttpCookieStore : public testing::Test {
 protected:
  CookieStore store;
};

TEST_F(HttpCookieStore, HostOnlyCookieGoesBackToItsHostAlone) {
  store.store_from_header("http://www.a.com/x", "s=1");
  EXPECT_EQ(store.cookie_header_for("http://www.a.com/"), "s=1");
  EXPECT_EQ(store.cookie_header_for("http://sub.www.a.com/"), "");
  EXPECT_EQ(store.cookie_header_for("http://a.com/"), "");
}

TEST_F(HttpCookieStore, DomainCookieReachesTheDomainAndItsSubdomainsOnly) {
  // The leading dot and the letter case of the Domain value are ignored, so the cookie covers
  // a.com itself and every host below it.
  store.store_from_header("http://www.a.com/", "d=1; Domain=.A.com");
  for (const char* url : {"http://a.com/", "http://www.a.com/", "http://x.y.a.com/p"}) {
    EXPECT_EQ(store.cookie_header_for(url), "d=1") << url;
  }
  // Matching is by whole labels: evila.com ends in "a.com" but not at a dot, and a.com.evil only
  // starts with it.
  for (const char* url : {"http://evila.com/", "http://a.com.evil/", "http://b.com/"}) {
    EXPECT_EQ(store.cookie_header_for(url), "") << url;
  }
}

TEST_F(HttpCookieStore, RejectsDomainsTheHostIsNotInside) {
  // Refused in turn are: an unrelated domain, a bare top-level label, a domain that ends the
  // host's text but not on a dot, a domain below the host, an empty name, and a pair with no "=".
  // None of them may be stored.
  const char* refused[] = {"x=1; Domain=b.com",         "x=1; Domain=com", "x=1; Domain=ww.a.com",
                           "x=1; Domain=sub.www.a.com", "=nameless",       "no-equals-sign"};
  for (const char* value : refused) store.store_from_header("http://www.a.com/", value);
  EXPECT_TRUE(store.all().empty());
  store.store_from_header("http://10.0.0.1/", "ip=1; Domain=0.0.1");
  EXPECT_TRUE(store.all().empty());
  // Empty labels name no host: neither a host nor a domain may hold one.
  store.store_from_header("http://www..a.com/", "x=1");
  store.store_from_header("http://x..a.com/", "x=1; Domain=..a.com");
  store.store_from_header("http://www.a.com/", "x=1; Domain=..a.com");
  EXPECT_TRUE(store.all().empty());
}

TEST_F(HttpCookieStore, PathRules) {
  store.store_from_header("http://a.com/", "p=1; Path=/docs");
  store.store_from_header("http://a.com/shop/cart/item", "d=2");  // default path /shop/cart
  EXPECT_EQ(store.cookie_header_for("http://a.com/docs"), "p=1");
  EXPECT_EQ(store.cookie_header_for("http://a.com/docs/x?q=1"), "p=1");
  // A path matches only up to a "/" boundary, so /docs does not cover /docsx.
  EXPECT_EQ(store.cookie_header_for("http://a.com/docsx"), "");
  EXPECT_EQ(store.cookie_header_for("http://a.com/"), "");
  EXPECT_EQ(store.cookie_header_for("http://a.com/shop/cart/other"), "d=2");
  // /shop/ is above the default path /shop/cart, so d=2 is not sent there.
  EXPECT_EQ(store.cookie_header_for("http://a.com/shop/"), "");
}

TEST_F(HttpCookieStore, LongerPathsGoFirstThenOlderCookies) {
  store.store_from_header("http://a.com/", "root=1; Path=/");
  store.store_from_header("http://a.com/", "deep=1; Path=/a/b");
  store.store_from_header("http://a.com/", "mid=1; Path=/a");
  store.store_from_header("http://a.com/", "root2=1; Path=/");
  // Order by path length: /a/b (4 characters), then /a (2), then the two "/" cookies in the order
  // they were created.
  EXPECT_EQ(store.cookie_header_for("http://a.com/a/b/c"), "deep=1; mid=1; root=1; root2=1");
}

TEST_F(HttpCookieStore, ReplacementAndDeletionByExpiry) {
  store.store_from_header("http://a.com/", "k=1");
  // The same name, domain and path replaces the value, and giving it a Max-Age does not make it a
  // new cookie.
  store.store_from_header("http://a.com/", "k=2; Max-Age=3600");
  EXPECT_EQ(store.cookie_header_for("http://a.com/"), "k=2");
  // A Max-Age of 0 removes the stored cookie at once.
  store.store_from_header("http://a.com/", "k=x; Max-Age=0");
  EXPECT_EQ(store.cookie_header_for("http://a.com/"), "");

  store.store_from_header("http://a.com/", "e=1; Expires=Wed, 09 Jun 2100 10:18:14 GMT");
  ASSERT_EQ(store.all().size(), 1u);
  EXPECT_TRUE(store.all().front().expires.has_value());
  // An Expires date in the past removes the cookie that the future date had kept.
  store.store_from_header("http://a.com/", "e=1; Expires=Thu, 01 Jan 1970 00:00:01 GMT");
  EXPECT_TRUE(store.all().empty());

  // Max-Age wins over Expires whatever their order.
  store.store_from_header("http://a.com/",
                          "m=1; Max-Age=-1; Expires=Wed, 09 Jun 2100 10:18:14 GMT");
  EXPECT_TRUE(store.all().empty());
}

TEST_F(HttpCookieStore, SecureCookiesStayOnHttps) {
  store.store_from_header("https://a.com/", "s=1; Secure");
  EXPECT_EQ(store.cookie_header_for("https://a.com/"), "s=1");
  EXPECT_EQ(store.cookie_header_for("http://a.com/"), "");
  // Plain http may neither set a Secure cookie nor overwrite one.
  store.store_from_header("http://a.com/", "t=1; Secure");
  store.store_from_header("http://a.com/", "s=evil");
  EXPECT_EQ(store.cookie_header_for("https://a.com/"), "s=1");
}

TEST_F(HttpCookieStore, HttpOnlyIsSentButHiddenFromThePage) {
  store.store_from_header("http://a.com/", "h=1; HttpOnly");
  store.store_from_header("http://a.com/", "v=2");
  EXPECT_EQ(store.cookie_header_for("http://a.com/"), "h=1; v=2");
  // document_cookie leaves out HttpOnly cookies, which cookie_header_for still sends.
  EXPECT_EQ(store.document_cookie("http://a.com/"), "v=2");
}

TEST_F(HttpCookieStore, ListenersHearChangesButNotTheirOwn) {
  std::vector<std::string> bridge_heard;
  std::vector<std::string> other_heard;
  // add_listener returns an id that set() takes as the caller, and the listener with that id is
  // not told of the caller's own change.
  const int bridge = store.add_listener([&](const Cookie& cookie, bool removed) {
    bridge_heard.push_back((removed ? "-" : "+") + cookie.name + "=" + cookie.value);
  });
  const int other = store.add_listener([&](const Cookie& cookie, bool removed) {
    other_heard.push_back((removed ? "-" : "+") + cookie.name + "=" + cookie.value);
  });

  Cookie pushed;
  pushed.name = "login";
  pushed.value = "abc";
  pushed.domain = ".163.com";
  // Pushed with bridge's id, so only other hears "+login=abc".
  store.set(pushed, bridge);
  store.store_from_header("http://photo.163.com/", "n=1");
  // Removal is by name, domain and path. The domain is given without the dot the cookie was set
  // with, and the listeners still hear it removed.
  store.remove("login", "163.com", "/");
  // An expiring cookie is reported as a removal carrying the value it had.
  store.store_from_header("http://photo.163.com/", "n=1; Max-Age=0");

  EXPECT_EQ(bridge_heard, (std::vector<std::string>{"+n=1", "-login=abc", "-n=1"}));
  EXPECT_EQ(other_heard, (std::vector<std::string>{"+login=abc", "+n=1", "-login=abc", "-n=1"}));

  // Once removed, other hears nothing more, and bridge still hears the next change.
  store.remove_listener(other);
  store.store_from_header("http://photo.163.com/", "z=1");
  EXPECT_EQ(other_heard.size(), 4u);
  EXPECT_EQ(bridge_heard.back(), "+z=1");
}

// Only name, value and domain are set; every other field keeps Cookie's default.
Cookie named(std::string name, std::string domain, std::string value = "1") {
  Cookie cookie;
  cookie.name = std::move(name);
  cookie.value = std::move(value);
  cookie.domain = std::move(domain);
  return cookie;
}

// Labels as "name@domain", so that a cookie from another domain with the same name cannot be
// mistaken for it.
std::vector<std::string> names_of(const std::vector<Cookie>& cookies) {
  std::vector<std::string> names;
  for (const Cookie& cookie : cookies) names.push_back(cookie.name + "@" + cookie.domain);
  return names;
}

TEST_F(HttpCookieStore, ADomainKeepsItsNewestCookiesUpToItsLimit) {
  std::vector<std::string> removed;
  store.add_listener([&](const Cookie& cookie, bool gone) {
    if (gone) removed.push_back(cookie.name + "@" + cookie.domain);
  });
  // other is the oldest cookie of all, yet it survives because the limit counts each domain
  // separately.
  store.set(named("other", "b.com"));
  const int extra = 10;
  for (int i = 0; i < static_cast<int>(kMaxCookiesPerDomain) + extra; ++i) {
    store.store_from_header("http://a.com/", "c" + std::to_string(i) + "=1");
  }
  std::vector<std::string> expected{"other@b.com"};
  std::vector<std::string> evicted;
  // The first extra (10) cookies of a.com are the oldest of that domain, so they are the ones
  // evicted, in creation order.
  for (int i = 0; i < static_cast<int>(kMaxCookiesPerDomain) + extra; ++i) {
    (i < extra ? evicted : expected).push_back("c" + std::to_string(i) + "@a.com");
  }
  EXPECT_EQ(names_of(store.all()), expected);
  EXPECT_EQ(removed, evicted) << "the browser bridge hears of every cookie pushed out";
  EXPECT_EQ(store.cookie_header_for("http://b.com/"), "other=1");
}

TEST_F(HttpCookieStore, AllDomainsTogetherKeepTheNewestCookiesUpToTheTotalLimit) {
  // One domain more than the total allows, so the total overflows by at most kMaxCookiesPerDomain.
  // The d0 check expects d0 to lose every cookie, which holds when kMaxCookies is a multiple of
  // kMaxCookiesPerDomain.
  const std::size_t domains = kMaxCookies / kMaxCookiesPerDomain + 1;
  for (std::size_t d = 0; d < domains; ++d) {
    for (std::size_t i = 0; i < kMaxCookiesPerDomain; ++i) {
      store.set(named("c" + std::to_string(i), "d" + std::to_string(d) + ".com"));
    }
  }
  const std::vector<Cookie> kept = store.all();
  ASSERT_EQ(kept.size(), kMaxCookies);
  // The first domain's cookies were the oldest of all.
  EXPECT_EQ(store.cookie_header_for("http://d0.com/"), "");
  // all() lists cookies by creation, so once d0 is gone, d1's oldest comes first.
  EXPECT_EQ(kept.front().domain, "d1.com");
  EXPECT_EQ(names_of({kept.back()}).front(), "c" + std::to_string(kMaxCookiesPerDomain - 1) + "@d" +
                                                 std::to_string(domains - 1) + ".com");
}

// An image host whose every answer sets 200 cookies never set before, on its own host and on
// its domain, some for the photos' path: however often it answers, the store keeps the newest
// of each domain up to the domain's limit, and the header a photo request carries stays within
// its byte limit, holding the most specific cookies first and, of the rest, the newest.
TEST_F(HttpCookieStore, AnswersSettingEverNewCookiesKeepTheStoreAndTheHeaderBounded) {
  const std::string photo = "http://img.a.com/photo/1.jpg";
  const std::string value(100, 'v');
  const int rounds = 5;
  const int per_answer = 200;
  for (int round = 0; round < rounds; ++round) {
    for (int i = 0; i < per_answer; ++i) {
      // Odd i adds Domain=a.com, and even i stays host-only on img.a.com. Every third i gets
      // Path=/photo and the rest Path=/. Each answer gives 100 cookies to each domain, 500 over
      // five rounds.
      std::string line = "r" + std::to_string(round) + "c" + std::to_string(i) + "=" + value;
      if (i % 2 == 1) line += "; Domain=a.com";
      line += i % 3 == 0 ? "; Path=/photo" : "; Path=/";
      store.store_from_header(photo, line);
    }
  }
  const std::vector<Cookie> kept = store.all();  // in creation order
  for (const std::string domain : {"img.a.com", "a.com"}) {
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                            [&](const Cookie& cookie) { return cookie.domain == domain; }),
              static_cast<std::ptrdiff_t>(kMaxCookiesPerDomain))
        << domain;
  }
  const std::string header = store.cookie_header_for(photo);
  ASSERT_LE(header.size(), kMaxCookieHeaderBytes);
  // Within one value plus 20 bytes of the limit, which means about one more cookie at most could
  // have fit.
  EXPECT_GT(header.size(), kMaxCookieHeaderBytes - value.size() - 20) << "filled, not emptied";
  const auto sent = [&](const Cookie& cookie) {
    // The padding makes a name match only whole: the leading space keeps "c1=" from matching
    // inside "r4c1=", and the "=" keeps r4c1 from matching r4c11.
    return (" " + header + ";").find(" " + cookie.name + "=") != std::string::npos;
  };
  std::vector<bool> least_specific_sent;  // in creation order
  for (const Cookie& cookie : kept) {
    // Cookies for the photo path or for img.a.com alone are more specific, and each of them must
    // be in the header.
    if (cookie.path == "/photo" || cookie.domain == "img.a.com") {
      EXPECT_TRUE(sent(cookie)) << cookie.name << " is more specific than what was left out";
    } else {
      least_specific_sent.push_back(sent(cookie));
    }
  }
  // The domain's cookies for the whole host: the newest sent, the older left out.
  ASSERT_FALSE(least_specific_sent.empty());
  EXPECT_FALSE(least_specific_sent.front());
  EXPECT_TRUE(least_specific_sent.back());
  bool one_sent = false;
  for (const bool was_sent : least_specific_sent) {
    // Read in creation order, the flags must be all false and then all true; a false after a true
    // means an older cookie went in while a newer one was left out.
    EXPECT_FALSE(one_sent && !was_sent) << "an older one sent while a newer one was left out";
    one_sent = one_sent || was_sent;
  }
  // With rounds at 5, this looks for "r3": nothing of round 3 or any earlier round may be in the
  // header.
  EXPECT_EQ(header.find("r" + std::to_string(rounds - 2)), std::string::npos)
      << "nothing of the earlier answers";
  // The header starts with a cookie from the last round (r4).
  EXPECT_EQ(header.rfind("r4c", 0), 0u) << header.substr(0, 40);
}

TEST_F(HttpCookieStore, ACookieLargerThanTheLimitIsRefusedAndTheOldValueStays) {
  const std::string fits(kMaxCookieBytes - 1, 'v');  // with its one-letter name: the limit
  store.store_from_header("http://a.com/", "k=" + fits);
  // An oversize value that would replace k is refused, so k keeps its value; the oversize new
  // cookie n is refused as well.
  store.store_from_header("http://a.com/", "k=" + fits + "v");
  store.store_from_header("http://a.com/", "n=" + fits + "v");
  ASSERT_EQ(store.all().size(), 1u);
  EXPECT_EQ(store.all().front().value, fits);
}

TEST_F(HttpCookieStore, NetscapeFileRoundTrip) {
  const auto future = system_clock::time_point(std::chrono::seconds(4102444800));  // 2100
  // Fields in order: name, value, domain, host_only, path, expires, secure, http_only.
  Cookie host_only{"h", "1", "photo.163.com", true, "/", future, false, false};
  Cookie domain{"d", "two words", "163.com", false, "/album", std::nullopt, true, true};
  Cookie empty_value{"e", "", "a.com", true, "/", future, false, true};
  for (const Cookie& cookie : {host_only, domain, empty_value}) store.set(cookie);

  const auto path = std::filesystem::temp_directory_path() /
                    ("tamberlo-cookies-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
  const std::string text = test::netscape_cookie_file(store);
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // Binary mode keeps the text's "\n" unchanged on every platform.
    ASSERT_TRUE(file.write(text.data(), static_cast<std::streamsize>(text.size())).flush());
  }
  // In a Netscape line, an HttpOnly cookie gets the "#HttpOnly_" prefix and a domain cookie a
  // leading dot and TRUE. Secure is TRUE, and a cookie with no expiry is written as 0.
  EXPECT_NE(text.find("#HttpOnly_.163.com\tTRUE\t/album\tTRUE\t0\td\ttwo words\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("photo.163.com\tFALSE\t/\tFALSE\t4102444800\th\t1\n"), std::string::npos);

  CookieStore loaded;
  const Outcome<void> read = loaded.load_netscape(path.string());
  ASSERT_TRUE(read.ok()) << read.reason();
  std::filesystem::remove(path);
  const std::vector<Cookie> cookies = loaded.all();
  ASSERT_EQ(cookies.size(), 3u);
  // Loading keeps the file's order, which is the order the cookies were set in.
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    const Cookie& expected = i == 0 ? host_only : i == 1 ? domain : empty_value;
    EXPECT_EQ(cookies[i].name, expected.name);
    EXPECT_EQ(cookies[i].value, expected.value);
    EXPECT_EQ(cookies[i].domain, expected.domain);
    EXPECT_EQ(cookies[i].host_only, expected.host_only);
    EXPECT_EQ(cookies[i].path, expected.path);
    EXPECT_EQ(cookies[i].expires, expected.expires);
    EXPECT_EQ(cookies[i].secure, expected.secure);
    EXPECT_EQ(cookies[i].http_only, expected.http_only);
  }
  // Of the loaded cookies, only d covers a host below 163.com and the /album path; h belongs to
  // photo.163.com alone and e to a.com.
  EXPECT_EQ(loaded.cookie_header_for("https://www.163.com/album/1"), "d=two words");
}

TEST_F(HttpCookieStore, LoadSkipsCommentsExpiredAndMalformedLines) {
  const auto path = std::filesystem::temp_directory_path() / "tamberlo-cookies-mixed.txt";
  {
    std::ofstream file(path);
    // Lines in order: a header comment, a blank line, an HttpOnly line ending in CRLF that must
    // still load, an expiry long past, an expiry that is not a number, and a line with too few
    // fields.
    file << "# Netscape HTTP Cookie File\n\n"
            "#HttpOnly_a.com\tFALSE\t/\tFALSE\t4102444800\tkept\t1\r\n"
            "a.com\tFALSE\t/\tFALSE\t1000\told\t1\n"
            "a.com\tFALSE\t/\tFALSE\tsoon\tbad\t1\n"
            "a.com\tFALSE\t/\n";
  }
  ASSERT_TRUE(store.load_netscape(path.string()).ok());
  std::filesystem::remove(path);
  ASSERT_EQ(store.all().size(), 1u);
  EXPECT_EQ(store.all().front().name, "kept");
  EXPECT_TRUE(store.all().front().http_only);
  // A file in a directory that does not exist, and a directory itself, must each fail with a
  // non-empty reason.
  for (const auto& unreadable : {path.parent_path() / "missing-dir" / "x", path.parent_path()}) {
    const Outcome<void> read = store.load_netscape(unreadable.string());
    ASSERT_FALSE(read.ok()) << unreadable;
    EXPECT_FALSE(read.reason().empty()) << unreadable;
  }
}

}  // namespace
}  // namespace tamberlo
