// SPDX-License-Identifier: GPL-3.0-or-later
// The /_test/ endpoints and how requests reach the service: as a proxy and directly.
#include <gtest/gtest.h>

#include <string>

#include "proxy_fetch.h"
#include "support/sample_service_environment.h"
#include "text/text.h"

namespace tamberlo::test {
namespace {

// Percent-encodes every byte except letters, digits, '-', '_' and '.', so that raw header lines
// can travel as query values: "a=1; P" becomes "a%3D1%3B%20P".
std::string encoded(const std::string& text) {
  std::string out;
  // Room for "%", two hex digits and the terminating NUL.
  char hex[4];
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

class SampleEndpoints : public ::testing::Test {
 protected:
  // Each test starts with the shared service's faults switched off and its list of received
  // requests emptied.
  void SetUp() override { reset_sample_service(); }
  static int port() { return sample_service().port(); }
};

TEST_F(SampleEndpoints, EchoGivesBackTheRequestByteForByte) {
  // Odd spacing, lower-case names, repeated names and an order no sorting would give.
  using namespace std::string_literals;
  // The "s" suffix keeps the embedded NUL. Content-Length 8 counts a, NUL, b, 0xFF, =, 1, & and x.
  const std::string raw =
      "POST http://anywhere.example/_test/echo?q=1 HTTP/1.1\r\n"
      "Host: anywhere.example\r\n"
      "zeta:   spaced value  \r\n"
      "Alpha: 1\r\n"
      "alpha: 2\r\n"
      "Content-Length: 8\r\n"
      "Connection: close\r\n"
      "\r\n"
      "a\0b\xFF=1&x"s;
  const std::string answer = raw_exchange(port(), raw);
  const auto body_start = answer.find("\r\n\r\n");
  ASSERT_NE(body_start, std::string::npos) << answer;
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << answer;
  // The echo body must be the whole raw request, request line and headers included, down to the
  // last byte.
  EXPECT_EQ(answer.substr(body_start + 4), raw);

  const auto received = sample_service().received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target, "http://anywhere.example/_test/echo?q=1");
  EXPECT_EQ(received[0].host, "anywhere.example");
  EXPECT_EQ(received[0].path, "/_test/echo");
  // Lookup ignores case, and the test expects the spaces around "spaced value" to be gone.
  EXPECT_EQ(received[0].header("ZETA"), "spaced value");
  // Index 2 shows that the headers keep arrival order and original case: Host, zeta, then Alpha
  // before alpha.
  EXPECT_EQ(received[0].headers[2], (std::pair<std::string, std::string>{"Alpha", "1"}));
  EXPECT_EQ(received[0].body, "a\0b\xFF=1&x"s);
}

TEST_F(SampleEndpoints, EchoKeepsTheConnectionForTheNextRequest) {
  // The first request has no "Connection: close", so the service must keep the connection open and
  // answer the second one on it. The second request's close lets raw_exchange return.
  const std::string two =
      "GET http://h/_test/echo HTTP/1.1\r\nHost: h\r\n\r\n"
      "GET http://h/_test/status?code=201 HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
  const std::string answer = raw_exchange(port(), two);
  EXPECT_NE(answer.find("HTTP/1.1 200 OK"), std::string::npos);
  EXPECT_NE(answer.find("HTTP/1.1 201"), std::string::npos) << answer;
  // The second answer's body comes last, so the stream ends with it.
  EXPECT_TRUE(answer.ends_with("status 201"));
}

TEST_F(SampleEndpoints, DropClosesWithoutAnyAnswer) {
  EXPECT_EQ(raw_exchange(port(), "GET http://h/_test/drop HTTP/1.1\r\nHost: h\r\n\r\n"), "");
  // Through libcurl, a close with no bytes shows up as CURLE_GOT_NOTHING.
  EXPECT_EQ(fetch("http://photo.163.com/_test/drop").code, CURLE_GOT_NOTHING);
}

TEST_F(SampleEndpoints, HeadersAreWrittenAsTheRawLinesGiven) {
  // Each line= value is one raw header line, percent-encoded so that its colons, spaces and
  // semicolons survive the query string.
  const std::string answer = raw_exchange(
      port(), "GET http://h/_test/headers?line=" + encoded("set-cookie: a=1; Path=/") +
                  "&line=" + encoded("SET-COOKIE:b=2") + "&line=" + encoded("X-Odd:   x  ") +
                  " HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  // The lines must come back verbatim, in the order given, with their case and inner and trailing
  // spaces kept.
  EXPECT_NE(answer.find("\r\nset-cookie: a=1; Path=/\r\nSET-COOKIE:b=2\r\nX-Odd:   x  \r\n"),
            std::string::npos)
      << answer;
  EXPECT_TRUE(answer.ends_with("\r\n\r\nheaders"));
}

TEST_F(SampleEndpoints, BigHeaderIsFollowedByASetCookieLine) {
  const Fetched answer = fetch("http://h/_test/big-header?n=40000");
  ASSERT_EQ(answer.code, CURLE_OK);
  // The whole header line, name and ": " included, is 40000 bytes, so the value alone is 39993.
  const std::string big = "X-Big: " + answer.header("X-Big");
  EXPECT_EQ(big.size(), 40000u);
  // The Set-Cookie line that follows the big one must still be read.
  EXPECT_EQ(answer.header("Set-Cookie"), "big=1; Path=/");
}

TEST_F(SampleEndpoints, StatusRedirectBytesCookiesSlowAndTrickle) {
  for (long code : {200L, 201L, 302L, 404L, 500L, 503L}) {
    const Fetched answer = fetch("http://h/_test/status?code=" + std::to_string(code));
    EXPECT_EQ(answer.status, code);
    EXPECT_EQ(answer.body, "status " + std::to_string(code));
  }

  const Fetched moved =
      fetch("http://h/_test/redirect?code=301&to=" + encoded("http://photo.163.com/demo/?a=1&b=2"));
  // libcurl does not follow redirects unless told to, so the 301 and its Location are seen as
  // sent.
  EXPECT_EQ(moved.status, 301);
  EXPECT_EQ(moved.header("Location"), "http://photo.163.com/demo/?a=1&b=2");

  const Fetched bytes = fetch("http://h/_test/bytes?n=1000");
  ASSERT_EQ(bytes.body.size(), 1000u);
  for (std::size_t i = 0; i < 1000; ++i) {
    // Byte i must be (i*7+3)&0xFF: byte 0 is 3, byte 1 is 10, byte 40 is 283&255 = 27. ASSERT
    // stops at the first wrong byte and reports its index.
    ASSERT_EQ(static_cast<unsigned char>(bytes.body[i]), (i * 7 + 3) & 0xFF) << i;
  }

  // The cookies endpoint answers with the Cookie header it received, and with nothing when there
  // was none.
  EXPECT_EQ(fetch("http://h/_test/cookies", {.cookie = "a=1; b=2"}).body, "a=1; b=2");
  EXPECT_EQ(fetch("http://h/_test/cookies").body, "");
  EXPECT_EQ(fetch("http://h/_test/slow?ms=50").body, "slow 50");
  // However the trickle paces its pieces, the body must arrive as 25 'a' bytes.
  EXPECT_EQ(fetch("http://h/_test/trickle?bytes=25&chunk=10&ms=5").body, std::string(25, 'a'));
}

TEST_F(SampleEndpoints, OriginFormRequestsAreRoutedByTheirHostHeader) {
  // With no_proxy, libcurl connects straight to the service and sends only the path in the request
  // line, so the Host header alone decides which host is served.
  const std::string direct = "http://127.0.0.1:" + std::to_string(port());
  const Fetched owner =
      fetch(direct + "/demo/", {.headers = {"Host: photo.163.com"}, .no_proxy = true});
  EXPECT_NE(text_between(owner.body, "albumUrl : '", "'"), "");
  const Fetched list = fetch(direct + "/photo/demo/albumlist.js",
                             {.headers = {"Host: s1.ph.126.net:80"}, .no_proxy = true});
  EXPECT_EQ(list.status, 200);
  // The ":80" in the Host header is not part of the recorded host.
  EXPECT_EQ(sample_service().received().back().host, "s1.ph.126.net");
  EXPECT_EQ(sample_service().received().back().target, "/photo/demo/albumlist.js");
  // Asked directly, the service stands for the web host, so it can be browsed.
  EXPECT_NE(fetch(direct + "/demo/", {.no_proxy = true}).body.find("albumUrl : '"),
            std::string::npos);
}

TEST_F(SampleEndpoints, EveryRequestIsRecordedInArrivalOrder) {
  // The dropped request is recorded too, and a target with a double slash keeps its path exactly
  // as given.
  fetch("http://photo.163.com/demo/");
  fetch("http://h/_test/echo", {.method = "POST", .body = "x=1"});
  fetch("http://h/_test/drop");
  fetch("http://img.ph.126.net//photo/demo/1001/1.jpg");
  const auto received = sample_service().received();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].target, "http://photo.163.com/demo/");
  EXPECT_EQ(received[1].body, "x=1");
  EXPECT_EQ(received[2].path, "/_test/drop");
  EXPECT_EQ(received[3].host, "img.ph.126.net");
  EXPECT_EQ(received[3].path, "//photo/demo/1001/1.jpg");
  // Emptying the list affects only what was recorded so far.
  sample_service().clear_received();
  EXPECT_TRUE(sample_service().received().empty());
}

TEST_F(SampleEndpoints, ExtraHeaderBytesAndUnknownAddresses) {
  // The padding header must be added both to fixture pages and to /_test/ answers.
  sample_service().faults().extra_header_bytes = 20000;
  for (const std::string address : {"http://photo.163.com/demo/", "http://h/_test/echo"}) {
    EXPECT_EQ(fetch(address).header("X-Padding").size(), 20000u) << address;
  }
  // Padding is turned off again before checking that an unknown file on a known host and an
  // unknown host both answer 404.
  sample_service().faults().extra_header_bytes = 0;
  EXPECT_EQ(fetch("http://s1.ph.126.net/nothing.js").status, 404);
  EXPECT_EQ(fetch("http://unknown.example/x").status, 404);
}

}  // namespace
}  // namespace tamberlo::test
