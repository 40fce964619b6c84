// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "http/cookie_limits.h"
#include "http/cookie_store.h"
#include "http/cookie_text.h"
#include "http/curl_handle.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/transfer_gate.h"
#include "sample-service/sample_service.h"
#include "service_addresses.h"
#include "support/shared_http_client.h"

namespace tamberlo {
namespace {

using sample::ReceivedRequest;
using sample::SampleService;

// Every request names this host, and the proxy set in SetUp routes it to the sample service.
constexpr const char* kWeb = "http://photo.163.com";
// The agent the service must see when the caller names none.
constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// Names compare case-insensitively, so "user-agent" and "User-Agent" both count. A count of 2
// would mean a default line was sent beside the caller's.
int count_named(const ReceivedRequest& request, std::string_view name) {
  int count = 0;
  for (const auto& [header, value] : request.headers) {
    if (to_lower_ascii(header) == to_lower_ascii(name)) ++count;
  }
  return count;
}

// Same setup as the hostile-answer fixture. TearDown here leaves the transfer limits alone, since
// no test in this suite changes them.
class HttpService : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    service_ = std::make_unique<SampleService>();
    service_->start();
  }
  static void TearDownTestSuite() { service_.reset(); }

  void SetUp() override {
    service_->clear_received();
    test::cookie_store().clear();
    test::http_client().set_proxy(service_->proxy_url());
  }
  void TearDown() override {
    test::http_client().set_proxy("");
    test::set_body_limit(test::http_client(), kDefaultBodyLimit);
  }

  // The request through the client's proxy (the sample service unless the test names another),
  // as the engine sends its requests.
  static HttpResult send(HttpRequest request) {
    return test::http_client().send(std::move(request));
  }

  // The cookies the final answer set, "; "-joined.
  static Text answer_cookies(const HttpResult& result) {
    // header_lines() leaves out the status line, so only real header lines reach the collector.
    return collect_answer_cookies(result.header_lines());
  }

  // A caller's cookie text with the final answer's cookies merged in.
  static Text merged(Text cookies, const HttpResult& result) {
    Text answer = answer_cookies(result);
    merge_cookies(cookies, answer);
    return cookies;
  }

  static ReceivedRequest last_received() {
    const auto all = service_->received();
    // An empty request when nothing arrived lets the expectations fail with a message instead of
    // calling back() on an empty list.
    return all.empty() ? ReceivedRequest{} : all.back();
  }

  static std::unique_ptr<SampleService> service_;
};

std::unique_ptr<SampleService> HttpService::service_;

// The internet form's own lines hold no agent, yet one agent from the defaults reaches the wire.
// With no caller cookies and an empty store, no Cookie header is sent. The echo starts with the
// absolute-form request line sent to a proxy, and result.headers ends with one "\r\n", without the
// blank line.
TEST_F(HttpService, InternetFormSendsTheCompletedBlockAndOneAgent) {
  const std::string url = std::string(kWeb) + "/_test/echo";
  const HttpRequest r = internet_get(url, test::header_defaults());
  const HttpResult result = send(r);
  const Bytes& body = result.body;

  EXPECT_EQ(r.header_lines,
            (std::vector<std::string>{"Accept: */*", "Referer: " + url, "Accept-Language: zh-cn",
                                      "Content-Type: application/x-www-form-urlencoded"}));
  EXPECT_EQ(body.rfind("GET " + url + " HTTP/1.1\r\n", 0), 0u) << body;
  const ReceivedRequest sent = last_received();
  EXPECT_EQ(sent.header("Accept"), "*/*");
  EXPECT_EQ(sent.header("Referer"), url);
  EXPECT_EQ(sent.header("Accept-Language"), "zh-cn");
  EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(sent.header("User-Agent"), kAgent);
  EXPECT_EQ(count_named(sent, "User-Agent"), 1);
  EXPECT_EQ(count_named(sent, "Cookie"), 0);
  EXPECT_EQ(result.headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << result.headers;
  EXPECT_TRUE(result.headers.ends_with("\r\n"));
  EXPECT_FALSE(result.headers.ends_with("\r\n\r\n"));
}

// A caller's User-Agent line replaces the default. In the first case everything after the first
// colon, itself "User-Agent: ...", is the value. In the second the lower-case name is accepted and
// the blanks are trimmed. The agent line is taken out of header_lines, which is why "X-A: b"
// leads.
TEST_F(HttpService, InternetFormTakesTheCallersAgentOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"User-Agent: User-Agent: Mozilla/5.0 (X)\r\nX-A: b", "User-Agent: Mozilla/5.0 (X)"},
      {"X-A: b\r\nuser-agent:  Lower  ", "Lower"},
  };
  for (const auto& [headers, agent] : cases) {
    const HttpRequest r =
        internet_get(std::string(kWeb) + "/_test/echo", test::header_defaults(), headers);
    send(r);
    const ReceivedRequest sent = last_received();
    EXPECT_EQ(sent.header("User-Agent"), agent) << headers;
    EXPECT_EQ(count_named(sent, "User-Agent"), 1) << headers;
    EXPECT_EQ(r.header_lines.front(), "X-A: b") << "the caller's other line leads the block";
  }
}

// The object form's lines go out in the order it set them. Host, Content-Length and
// Proxy-Connection are left out of the comparison because the form does not set them.
TEST_F(HttpService, ObjectFormSendsItsBlockInOrder) {
  const std::string url = std::string(kWeb) + "/_test/echo";
  const HttpResult result = send(object_get(url, test::header_defaults()));

  EXPECT_EQ(result.status, 200);
  std::vector<std::string> names;
  for (const auto& [name, value] : last_received().headers) {
    if (name != "Host" && name != "Content-Length" && name != "Proxy-Connection") {
      names.push_back(name);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Accept", "Referer", "Accept-Language", "User-Agent",
                                             "Content-Type"}));
  const ReceivedRequest sent = last_received();
  EXPECT_EQ(sent.header("User-Agent"), kAgent);
  EXPECT_EQ(sent.header("Referer"), url);
  // The header lines come apart from the status line.
  EXPECT_EQ(result.header_lines().find("HTTP/"), std::string::npos) << result.headers;
  EXPECT_NE(result.header_lines().find("Content-Type: text/plain\r\n"), std::string::npos);
}

// Five bodies by verb: a form POST carries its text; the internet form sets no body at all; binary
// bytes arrive byte for byte; a body on a GET is sent while the method stays GET; HEAD answers 200
// with an empty body.
TEST_F(HttpService, BodiesByVerb) {
  const std::string url = std::string(kWeb) + "/_test/echo";
  {
    EXPECT_EQ(test::post_form(url, "x=1&y=2").status, 200);
    EXPECT_EQ(last_received().method, "POST");
    EXPECT_EQ(last_received().body, "x=1&y=2");
  }
  {
    const HttpRequest r = internet_get(url, test::header_defaults());
    send(r);
    EXPECT_EQ(last_received().method, "GET");
    EXPECT_EQ(last_received().body, "");
    EXPECT_FALSE(r.body.has_value());
  }
  {
    HttpRequest r = object_get(url, test::header_defaults());
    r.method = HttpMethod::post;
    // The length argument keeps the leading NUL and the bytes after it, where a plain C string
    // would end at the first byte.
    r.body = std::string("\0\x01\xFFzero", 7);
    send(r);
    EXPECT_EQ(last_received().body, std::string("\0\x01\xFFzero", 7));
  }
  {
    HttpRequest r = object_get(url, test::header_defaults());
    r.body = "a GET body";
    send(r);
    EXPECT_EQ(last_received().method, "GET");
    EXPECT_EQ(last_received().body, "a GET body");
  }
  {
    HttpRequest r = object_get(url, test::header_defaults());
    r.method = HttpMethod::head;
    const HttpResult head = send(r);
    EXPECT_EQ(last_received().method, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
  }
}

// 300000 bytes arrive in many pieces. Byte i must equal (i*7+3) & 0xFF: byte 1 is 10, and byte 37
// is 262 & 0xFF = 6. A lost, repeated or reordered piece breaks the pattern.
TEST_F(HttpService, BinaryAnswerArrivesWhole) {
  const Bytes body =
      send(object_get(std::string(kWeb) + "/_test/bytes?n=300000", test::header_defaults())).body;
  ASSERT_EQ(body.size(), 300000u);
  for (std::size_t i = 0; i < body.size(); ++i) {
    // ASSERT stops at the first wrong byte rather than reporting thousands.
    ASSERT_EQ(static_cast<unsigned char>(body[i]), (i * 7 + 3) & 0xFF) << i;
  }
}

// When the caller supplies no cookie text, the shared store supplies the Cookie header and keeps
// whatever the answers set.
TEST_F(HttpService, WithoutCallerCookiesTheProcessStoreSendsAndKeeps) {
  Cookie login{"NTES_SESS", "abc", "163.com", false, "/", std::nullopt, false, true};
  test::cookie_store().set(login);

  const HttpResult set =
      send(internet_get(set_cookie_url(kWeb, "s=1; Path=/"), test::header_defaults()));
  EXPECT_EQ(last_received().header("Cookie"), "NTES_SESS=abc");
  EXPECT_EQ(answer_cookies(set), "s=1");

  const HttpRequest echo =
      internet_get(std::string(kWeb) + "/_test/cookies", test::header_defaults());
  // The next request carries both cookies, the stored one first. The Cookie header comes from the
  // store, never from the form's own lines.
  EXPECT_EQ(send(echo).body, "NTES_SESS=abc; s=1");
  for (const std::string& line : echo.header_lines) {
    EXPECT_FALSE(contains_text(line, "Cookie:")) << line;
  }
  EXPECT_EQ(test::cookie_store().document_cookie("http://photo.163.com/"), "s=1");

  // Another host of the service gets none of them.
  EXPECT_EQ(send(internet_get("http://s1.ph.126.net/_test/cookies", test::header_defaults())).body,
            "");
}

// An image host that sets new cookies with every photo: the store keeps its newest 50, the next
// request to it carries exactly those, and another host gets none of them.
TEST_F(HttpService, EverNewCookiesOfOneHostStayWithinItsLimitOnTheWire) {
  // Each photo answer sets 40 new cookies, 120 over three answers. On the wire only the last
  // kMaxCookiesPerDomain may remain, in the order they were set.
  service_->faults().photo_new_cookies = 40;
  std::vector<Text> set_in_order;
  for (int i = 0; i < 3; ++i) {
    const HttpResult photo =
        send(internet_get("http://img.ph.126.net/photo/demo/1001/1.jpg", test::header_defaults()));
    EXPECT_FALSE(photo.body.empty());
    for (Text& item : split_text(answer_cookies(photo), "; ")) set_in_order.push_back(item);
  }
  // Switched off so later tests in the suite get photos without cookies.
  service_->faults().photo_new_cookies = 0;
  ASSERT_EQ(set_in_order.size(), 120u);
  const std::vector<Text> newest(set_in_order.end() - kMaxCookiesPerDomain, set_in_order.end());

  EXPECT_EQ(
      split_text(
          send(internet_get("http://img.ph.126.net/_test/cookies", test::header_defaults())).body,
          "; "),
      newest);
  EXPECT_EQ(
      send(internet_get("http://img1.ph.126.net/_test/cookies", test::header_defaults())).body, "");
}

// Supplied cookie text, even empty, means the store neither adds a Cookie header nor takes in the
// answer's cookies; the caller merges them itself.
TEST_F(HttpService, SuppliedCookiesEvenEmptySwitchTheProcessStoreOff) {
  test::cookie_store().store_from_header("http://photo.163.com/", "s=1");

  const HttpResult empty =
      send(test::internet_get_with_cookies(set_cookie_url(kWeb, "fresh=2"), Text{}));
  EXPECT_EQ(count_named(last_received(), "Cookie"), 0);
  EXPECT_EQ(merged("", empty), "fresh=2");
  // The earlier s=1 is left as it was, with no fresh=2 added to the store.
  EXPECT_EQ(test::cookie_store().cookie_header_for("http://photo.163.com/"), "s=1");

  const Text own_cookies = "a=1; b = 2; old=deleted";
  const HttpResult own =
      send(test::internet_get_with_cookies(set_cookie_url(kWeb, "a=9"), own_cookies));
  // The caller's text is sent verbatim, spaces and the deleted item included. Only the merge
  // cleans it: a=9 replaces a=1, "b = 2" loses its blanks and old=deleted goes.
  EXPECT_EQ(last_received().header("Cookie"), "a=1; b = 2; old=deleted");
  EXPECT_EQ(merged(own_cookies, own), "a=9; b=2");
  EXPECT_EQ(answer_cookies(own), "a=9");
}

TEST_F(HttpService, ObjectFormMergesAndKeepsNothingItself) {
  // Both requests share one connection. The second request, sent without cookie text to the same
  // host, receives none, so the b=2 from the first answer was kept neither on the connection nor
  // in the store.
  const auto connection = make_connection();
  HttpRequest first = test::object_get_with_cookies(set_cookie_url(kWeb, "b=2; Path=/"), "a=1");
  first.connection = connection;
  const HttpResult first_result = send(first);
  EXPECT_EQ(last_received().header("Cookie"), "a=1");
  EXPECT_EQ(merged("a=1", first_result), "b=2; a=1");
  EXPECT_EQ(answer_cookies(first_result), "b=2");

  HttpRequest second = object_get(std::string(kWeb) + "/_test/cookies", test::header_defaults());
  second.connection = connection;
  const HttpResult second_result = send(second);
  EXPECT_EQ(second_result.body, "");
  EXPECT_EQ(second_result.status, 200);
  EXPECT_TRUE(test::cookie_store().all().empty());
}

// When redirects are followed, only the final answer's headers come back, with no Location line.
// When they are held, the 302 and its Location are returned. Adding code=301 makes the service
// answer 301 instead.
TEST_F(HttpService, RedirectsFollowedUnlessSwitchedOff) {
  const std::string target = set_cookie_url(kWeb, "hop=1");
  const std::string url = std::string(kWeb) + "/_test/redirect?to=" + encoded(target);

  const HttpResult followed = send(object_get(url, test::header_defaults()));
  EXPECT_EQ(followed.body, "headers");
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(answer_cookies(followed), "hop=1");
  EXPECT_FALSE(contains_text(followed.headers, "Location", true))
      << "only the last answer's headers";

  HttpRequest held = object_get(url, test::header_defaults());
  held.follow_redirects = false;
  const HttpResult held_result = send(held);
  EXPECT_EQ(held_result.body, "redirect");
  EXPECT_EQ(held_result.status, 302);
  EXPECT_TRUE(contains_text(held_result.headers, "Location: " + target));

  HttpRequest moved = internet_get(url + "&code=301", test::header_defaults());
  moved.follow_redirects = false;
  const HttpResult moved_result = send(moved);
  EXPECT_EQ(moved_result.headers.rfind("HTTP/1.1 301", 0), 0u) << moved_result.headers;
}

TEST_F(HttpService, RedirectHopsKeepBrowserCookiesAndPostTurnsIntoGet) {
  const std::string setter = std::string(kWeb) +
                             "/_test/redirect?to=" + encoded(std::string(kWeb) + "/_test/cookies") +
                             "&x=" + encoded("unused");
  // A cookie set by an intermediate answer reaches the next hop, as in a browser.
  test::cookie_store().store_from_header("http://photo.163.com/", "before=1");
  EXPECT_EQ(send(internet_get(setter, test::header_defaults())).body, "before=1");

  // A POST answered by a redirect is sent again as a GET without its body, as the echoed request
  // line and the service's log both show.
  const Bytes body =
      test::post_form(
          std::string(kWeb) + "/_test/redirect?to=" + encoded(std::string(kWeb) + "/_test/echo"),
          "form=1")
          .body;
  EXPECT_EQ(body.rfind("GET ", 0), 0u) << body;
  EXPECT_EQ(last_received().body, "");
}

// Caller cookies go along on a redirect to the same host but are dropped when the hop leads to
// another host.
TEST_F(HttpService, CallerCookiesDoNotFollowARedirectToAnotherHost) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(kWeb) + "/_test/cookies", "a=1"},
      {"http://s1.ph.126.net/_test/cookies", ""},
  };
  for (const auto& [target, expected] : cases) {
    const HttpResult result = send(test::object_get_with_cookies(
        std::string(kWeb) + "/_test/redirect?to=" + encoded(target), "a=1"));
    EXPECT_EQ(result.body, expected) << target;
    EXPECT_EQ(result.status, 200);
  }
}

// A redirect to a file address is refused: empty body and status 0.
TEST_F(HttpService, RedirectToAnotherSchemeFails) {
  const HttpResult foreign =
      send(object_get(std::string(kWeb) + "/_test/redirect?to=" + encoded("file:///etc/passwd"),
                      test::header_defaults()));
  EXPECT_EQ(foreign.body, "");
  EXPECT_EQ(foreign.status, 0);
}

// Error statuses are not failures; the page and its status come back as for a 200.
TEST_F(HttpService, ErrorStatusReturnsThePage) {
  const HttpResult missing =
      send(object_get(std::string(kWeb) + "/_test/status?code=404", test::header_defaults()));
  EXPECT_EQ(missing.body, "status 404");
  EXPECT_EQ(missing.status, 404);

  const HttpResult failing =
      send(internet_get(std::string(kWeb) + "/_test/status?code=500", test::header_defaults()));
  EXPECT_EQ(failing.body, "status 500");
  EXPECT_EQ(failing.headers.rfind("HTTP/1.1 500", 0), 0u);
}

// An address without a scheme is sent as http, and status 201 shows it reached the service. An ftp
// address fails with status 0.
TEST_F(HttpService, AddressesWithoutSchemeAreHttpAndOtherSchemesFail) {
  const HttpResult bare =
      send(object_get("photo.163.com/_test/status?code=201", test::header_defaults()));
  EXPECT_EQ(bare.body, "status 201");
  EXPECT_EQ(bare.status, 201);

  // Double-byte characters and blanks in an address go out percent-encoded.
  const std::string gbk = std::string(kWeb) + "/_test/echo?n=\xC3\xFB x";
  // Both forms must send the two high bytes as %C3%FB and the blank as %20.
  EXPECT_EQ(send(internet_get(gbk, test::header_defaults()))
                .body.rfind("GET http://photo.163.com/_test/echo?n=%C3%FB%20x ", 0),
            0u);
  EXPECT_EQ(send(object_get(gbk, test::header_defaults()))
                .body.rfind("GET http://photo.163.com/_test/echo?n=%C3%FB%20x ", 0),
            0u);

  const HttpResult ftp =
      send(object_get("ftp://photo.163.com/_test/status?code=201", test::header_defaults()));
  EXPECT_EQ(ftp.body, "");
  EXPECT_EQ(ftp.status, 0);
}

// With a query straight after the host and no path, the internet form builds nothing: an empty url
// and no lines. Sending it fails as bad_address without any contact with the service.
TEST_F(HttpService, InternetFormOfAnAddressWithoutHostSendsNothing) {
  const std::string url = "http://photo.163.com?x=1";
  const HttpRequest formed = internet_get(url, test::header_defaults(), "X-A: 1");
  EXPECT_EQ(formed.url, "");
  EXPECT_TRUE(formed.header_lines.empty());
  const HttpResult result = send(internet_get(url, test::header_defaults()));
  EXPECT_EQ(result.body, "");
  EXPECT_EQ(result.headers, "");
  EXPECT_EQ(result.failure.error, TransferError::bad_address);
  EXPECT_TRUE(service_->received().empty());
}

TEST_F(HttpService, TimeoutFailsAStalledAnswerButNotAMovingOne) {
  // A second to connect and a second without a byte at most.
  const auto within_a_second = [](const std::string& url) {
    HttpRequest request = object_get(url, test::header_defaults());
    request.connect_timeout = std::chrono::seconds(1);
    request.idle_timeout = std::chrono::seconds(1);
    return request;
  };
  // The service waits 4000 ms before answering, beyond the one-second idle limit, so the request
  // ends with status 0.
  const HttpResult stalled = send(within_a_second(std::string(kWeb) + "/_test/slow?ms=4000"));
  EXPECT_EQ(stalled.body, "");
  EXPECT_EQ(stalled.status, 0);

  // Twelve pieces 250 ms apart: three seconds in all, never a second without a byte.
  const HttpResult moving =
      send(within_a_second(std::string(kWeb) + "/_test/trickle?bytes=1200&chunk=100&ms=250"));
  EXPECT_EQ(moving.body, std::string(1200, 'a'));
  EXPECT_EQ(moving.status, 200);
}

// Both forms go through the configured proxy, and a proxy given as host and port without a scheme
// works as well.
TEST_F(HttpService, TheClientsProxyCarriesEveryRequest) {
  EXPECT_EQ(
      send(object_get(std::string(kWeb) + "/_test/status?code=202", test::header_defaults())).body,
      "status 202");
  EXPECT_EQ(
      send(internet_get(std::string(kWeb) + "/_test/status?code=203", test::header_defaults()))
          .body,
      "status 203");

  test::http_client().set_proxy("127.0.0.1:" + std::to_string(service_->port()));
  EXPECT_EQ(
      send(object_get(std::string(kWeb) + "/_test/status?code=200", test::header_defaults())).body,
      "status 200");
}

// No answer comes in two ways: the service drops the connection, or the proxy port has nothing
// listening. Either way the result is empty, yet merging still cleans the caller's text: "a=1;
// a=2; x=deleted" becomes "a=1" and "b=1;  b=1" becomes "b=1".
TEST_F(HttpService, NoAnswerGivesEmptyResultsAndStillCleansTheCookieText) {
  int closed_port = 0;
  {
    SampleService gone;
    closed_port = gone.start();
  }
  const std::pair<std::string, std::string> failures[] = {
      {std::string(kWeb) + "/_test/drop", service_->proxy_url()},
      {std::string(kWeb) + "/_test/echo", "http://127.0.0.1:" + std::to_string(closed_port)},
  };
  for (const auto& [url, proxy] : failures) {
    test::http_client().set_proxy(proxy);
    const HttpResult object = send(test::object_get_with_cookies(url, "a=1; a=2; x=deleted"));
    EXPECT_EQ(object.body, "") << url;
    EXPECT_EQ(object.status, 0);
    EXPECT_EQ(object.headers, "");
    EXPECT_EQ(answer_cookies(object), "");
    EXPECT_EQ(merged("a=1; a=2; x=deleted", object), "a=1");

    const HttpResult page = send(test::internet_get_with_cookies(url, "b=1;  b=1"));
    EXPECT_EQ(page.body, "") << url;
    EXPECT_EQ(page.headers, "");
    EXPECT_EQ(merged("b=1;  b=1", page), "b=1");
  }
}

// A header block over 40000 bytes still yields its cookie, both to caller text and to the store.
TEST_F(HttpService, LongHeaderBlocksKeepTheirCookies) {
  const std::string url = std::string(kWeb) + "/_test/big-header?n=40000";
  const HttpResult own = send(test::internet_get_with_cookies(url, Text{}));
  EXPECT_EQ(own.body, "big-header");
  EXPECT_GT(own.headers.size(), 40000u);
  EXPECT_EQ(answer_cookies(own), "big=1");
  EXPECT_EQ(merged("", own), "big=1");

  send(internet_get(url, test::header_defaults()));
  EXPECT_EQ(test::cookie_store().cookie_header_for("http://photo.163.com/"), "big=1");
}

// Exactly 1000 bytes passes the 1000-byte limit and 1001 fails. The 2000-byte answer sent in
// 500-byte pieces fails too, so pieces are held to the limit as well.
TEST_F(HttpService, AnswersOverTheBodyLimitFail) {
  test::set_body_limit(test::http_client(), 1000);
  EXPECT_EQ(send(object_get(std::string(kWeb) + "/_test/bytes?n=1000", test::header_defaults()))
                .body.size(),
            1000u);
  const HttpResult over =
      send(object_get(std::string(kWeb) + "/_test/bytes?n=1001", test::header_defaults()));
  EXPECT_EQ(over.body, "");
  EXPECT_EQ(over.status, 0);
  EXPECT_EQ(send(internet_get(std::string(kWeb) + "/_test/trickle?bytes=2000&chunk=500&ms=0",
                              test::header_defaults()))
                .body,
            "");
}

// Four threads send ten requests each through the shared client, alternating forms. Each asks for
// its own size, 1000+t*100+i (thread 2, request 3 asks 1203), and checks that the length matches
// and that merging leaves its cookie text unchanged.
TEST_F(HttpService, RequestsFromSeveralThreadsAtOnce) {
  std::vector<std::future<int>> workers;
  for (int t = 0; t < 4; ++t) {
    workers.push_back(std::async(std::launch::async, [t] {
      int good = 0;
      for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(1000 + t * 100 + i);
        const std::string url = std::string(kWeb) + "/_test/bytes?n=" + n;
        const Text cookies = "t=" + std::to_string(t);
        const HttpResult result = send(i % 2 == 0 ? test::object_get_with_cookies(url, cookies)
                                                  : test::internet_get_with_cookies(url, cookies));
        if (result.body.size() == std::stoul(n) && merged(cookies, result) == cookies) ++good;
      }
      return good;
    }));
  }
  for (auto& worker : workers) EXPECT_EQ(worker.get(), 10);
}

// The gate is paused before sending. 400 bytes in 100-byte chunks 20 ms apart need only about 80
// ms, so a transfer still running after 800 ms shows the pause holds.
TEST_F(HttpService, PausedTransferStandsStillUntilResumed) {
  TransferGate gate;
  gate.pause();
  HttpRequest r = object_get(std::string(kWeb) + "/_test/trickle?bytes=400&chunk=100&ms=20",
                             test::header_defaults());
  r.gate = &gate;
  // r is captured by reference and stays alive because running.get() is called before it leaves
  // scope.
  auto running = std::async(std::launch::async, [&r] { return send(r); });
  // Unpaused, the whole answer takes well under this wait.
  EXPECT_EQ(running.wait_for(std::chrono::milliseconds(800)), std::future_status::timeout);
  gate.resume();
  const HttpResult result = running.get();
  EXPECT_EQ(result.body, std::string(400, 'a'));
  EXPECT_EQ(result.status, 200);
}

TEST_F(HttpService, CancelStopsATransferInFlightAndAPausedOne) {
  // Two rounds: cancel while bytes are moving, and cancel right after pausing. Both must end with
  // an empty body and status 0, and the caller's cookie text must survive the merge unchanged.
  for (const bool paused_first : {false, true}) {
    TransferGate gate;
    HttpRequest r = test::object_get_with_cookies(
        std::string(kWeb) + "/_test/trickle?bytes=100000&chunk=100&ms=20", "c=1");
    r.gate = &gate;
    auto running = std::async(std::launch::async, [&r] { return send(r); });
    // Waits up to ten seconds (1000 rounds of 10 ms) for the request to reach the service, so the
    // cancel hits a transfer already under way.
    for (int wait = 0; wait < 1000 && service_->received().empty(); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool reached = !service_->received().empty();
    if (paused_first) gate.pause();
    gate.cancel();
    EXPECT_TRUE(reached) << "the request never reached the service";
    const HttpResult result = running.get();
    EXPECT_EQ(result.body, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(merged("c=1", result), "c=1");
    // Clearing the log makes the second round wait for its own request.
    service_->clear_received();
  }
}

// A gate cancelled before sending stops the internet form before any header comes back.
TEST_F(HttpService, CancelledGateStopsAnInternetFormRequestBeforeItMoves) {
  TransferGate gate;
  gate.cancel();
  HttpRequest r =
      internet_get(std::string(kWeb) + "/_test/status?code=200", test::header_defaults());
  r.gate = &gate;
  const HttpResult result = send(r);
  EXPECT_EQ(result.body, "");
  EXPECT_EQ(result.headers, "");
}

}  // namespace
}  // namespace tamberlo
