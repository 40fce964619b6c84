// SPDX-License-Identifier: GPL-3.0-or-later
// Answers a hostile or broken server can give: each fails the request with a reason the log can
// show, within bounded time and memory, and the user's cookies never leave the service's hosts.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "http/cookie_store.h"
#include "http/cookie_text.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/transfer_gate.h"
#include "sample-service/sample_service.h"
#include "support/shared_http_client.h"

namespace tamberlo {
namespace {

using namespace std::chrono_literals;

// Fixture: one sample service for the whole suite, started before the first test. Each test begins
// with the service's received log and the shared cookie store cleared, and with the shared client
// routed through the service as its proxy.
class HostileAnswers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    service_ = std::make_unique<sample::SampleService>();
    service_->start();
  }
  static void TearDownTestSuite() { service_.reset(); }
  void SetUp() override {
    service_->clear_received();
    test::cookie_store().clear();
    test::http_client().set_proxy(service_->proxy_url());
  }
  // Puts back the proxy, body limit and transfer limits of the shared client, which later tests in
  // every suite reuse.
  void TearDown() override {
    test::http_client().set_proxy("");
    test::set_body_limit(test::http_client(), kDefaultBodyLimit);
    test::set_transfer_limits(test::http_client(), TransferLimits{});
  }

  // The request through the client's proxy: the sample service unless the test names another.
  static HttpResult send(HttpRequest request) {
    return test::http_client().send(std::move(request));
  }

  // The Cookie header the service received for requests to this host ("" when none came).
  static std::string cookies_received_by(std::string_view host) {
    // Cookie headers from several requests to the same host are concatenated, so "" shows that
    // none of them carried any.
    std::string cookies;
    for (const sample::ReceivedRequest& received : service_->received()) {
      if (received.host == host) cookies += received.header("Cookie");
    }
    return cookies;
  }

  static std::unique_ptr<sample::SampleService> service_;
};

std::unique_ptr<sample::SampleService> HostileAnswers::service_;

// One failing transfer: the service path to fetch, the error it must end with, and optional body
// and transfer limits to set beforehand.
struct FailureCase {
  const char* name;
  std::string path;  // on photo.163.com
  TransferError expected;
  // 0 leaves in place the kDefaultBodyLimit restored by TearDown.
  std::size_t body_limit = 0;  // 0: the default
  TransferLimits limits{};
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class TransportFailures : public HostileAnswers, public testing::WithParamInterface<FailureCase> {};

// Each case is run through both request forms on the same path. Both must give an empty body and
// the expected error, and the error must have non-empty text for the log.
TEST_P(TransportFailures, EachFailureSaysWhatWentWrong) {
  const FailureCase& c = GetParam();
  if (c.body_limit != 0) test::set_body_limit(test::http_client(), c.body_limit);
  test::set_transfer_limits(test::http_client(), c.limits);
  for (const bool object : {true, false}) {
    const std::string url = "http://photo.163.com" + c.path;
    const HttpResult r = send(object ? object_get(url, test::header_defaults())
                                     : internet_get(url, test::header_defaults()));
    EXPECT_EQ(r.body, "") << (object ? "object" : "internet");
    EXPECT_EQ(r.failure.error, c.expected)
        << (object ? "object: " : "internet: ") << r.failure.detail;
    EXPECT_FALSE(failure_text(r.failure.error).empty());
  }
}

// The floor is 20000 bytes per 500 ms, while the trickle path sends 100 bytes every 100 ms, about
// 500 bytes per 500 ms.
TransferLimits slow_limits() {
  TransferLimits limits;
  limits.low_speed_bytes = 20000;
  limits.low_speed_window = 500ms;
  return limits;
}

// The 400 ms cap is shorter than the trickle it is paired with: 400000 bytes in 20000-byte chunks
// 50 ms apart is 20 chunks, about one second, even though every window moves plenty of bytes.
TransferLimits short_overall_limit() {
  TransferLimits limits;
  limits.overall = 400ms;
  return limits;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TransportFailures,
    testing::Values(
        FailureCase{"dropped", "/_test/drop", TransferError::connection_lost},
        FailureCase{"announced too large", "/_test/bytes?n=5000", TransferError::too_large, 1000},
        FailureCase{"redirected to ftp", "/_test/redirect?to=ftp%3A%2F%2Fphoto.163.com%2Fx",
                    TransferError::refused_scheme},
        FailureCase{"trickling below the speed floor",
                    "/_test/trickle?bytes=100000&chunk=100&ms=100", TransferError::too_slow, 0,
                    slow_limits()},
        FailureCase{"moving for longer than allowed",
                    "/_test/trickle?bytes=400000&chunk=20000&ms=50", TransferError::timed_out, 0,
                    short_overall_limit()}),
    [](const testing::TestParamInfo<FailureCase>& info) {
      // gtest names may hold only letters, digits and underscores, so the spaces in the readable
      // case names become underscores.
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST_F(HostileAnswers, RefusedConnectionsAreNamed) {
  // The service in the inner scope is destroyed at the closing brace, leaving a port number
  // nothing listens on, so connecting to that proxy is refused.
  int closed_port = 0;
  {
    sample::SampleService gone;
    closed_port = gone.start();
  }
  test::http_client().set_proxy("http://127.0.0.1:" + std::to_string(closed_port));
  const HttpResult result =
      send(object_get("http://photo.163.com/_test/echo", test::header_defaults()));
  EXPECT_EQ(result.body, "");
  EXPECT_EQ(result.failure.error, TransferError::connection_refused);
}

TEST_F(HostileAnswers, AnEndlessBodyWithoutALengthStopsAtTheLimit) {
  // 1 MiB (1048576 bytes) is the cap an answer without a length must hit.
  test::set_body_limit(test::http_client(), std::size_t{1} << 20);
  service_->faults().photo_endless = true;
  const HttpResult photo =
      send(object_get("http://img.ph.126.net/photo/demo/1001/1.jpg", test::header_defaults()));
  // The fault is switched off before the expectations run, so later tests on the shared service
  // get normal photos even if this one fails.
  service_->faults().photo_endless = false;
  EXPECT_EQ(photo.body, "");
  EXPECT_EQ(photo.failure.error, TransferError::too_large);
}

// The transfer is held paused for two seconds, longer than both the 1500 ms overall limit and the
// 400 ms speed window, yet it must finish with all 4000 bytes and no error. Paused time therefore
// counts against neither limit.
TEST_F(HostileAnswers, PausedTimeCountsAgainstNoLimit) {
  TransferLimits limits;
  limits.overall = 1500ms;
  limits.low_speed_bytes = 1000;
  limits.low_speed_window = 400ms;
  test::set_transfer_limits(test::http_client(), limits);
  TransferGate gate;
  gate.pause();
  // The transfer runs on its own thread so this thread can hold the gate and then open it. The
  // gate, captured by reference, outlives the task because get() is called before the scope ends.
  auto transfer = std::async(std::launch::async, [&gate] {
    HttpRequest r = object_get("http://photo.163.com/_test/trickle?bytes=4000&chunk=1000&ms=50",
                               test::header_defaults());
    r.gate = &gate;
    HttpResult result = send(r);
    return std::make_pair(result.body, result.failure.error);
  });
  std::this_thread::sleep_for(2s);
  gate.resume();
  const auto [body, error] = transfer.get();
  EXPECT_EQ(body, std::string(4000, 'a'));
  EXPECT_EQ(error, TransferError::none);
}

// For each address the same cookie text is tried through both forms: through the object form via
// the caller-cookie helper, and through the internet form via a Cookie line in its own block.
// Under service_domains, only hosts inside the configured domains receive it. A host that merely
// shares trailing letters with a domain, or starts with one, gets nothing.
TEST_F(HostileAnswers, LoginCookiesStayWithTheServicesHosts) {
  struct Case {
    std::string url;
    CookieScope scope;
    std::string expected;  // the Cookie header the service got
  };
  const Case cases[] = {
      {"http://photo.163.com/_test/cookies", CookieScope::service_domains, "NTES_SESS=secret"},
      {"http://img1.ph.126.net/_test/cookies", CookieScope::service_domains, "NTES_SESS=secret"},
      {"http://elsewhere.example/_test/cookies", CookieScope::service_domains, ""},
      {"http://ph.126.net.elsewhere.example/_test/cookies", CookieScope::service_domains, ""},
      {"http://evil163.com/_test/cookies", CookieScope::service_domains, ""},
      // Redirected away from the image host: the next hop carries nothing.
      {"http://img.ph.126.net/_test/redirect?to=http%3A%2F%2Felsewhere.example%2F_test%2Fcookies",
       CookieScope::service_domains, ""},
      // Callers that name no scope keep the routine's general behaviour.
      {"http://elsewhere.example/_test/cookies", CookieScope::any_host, "NTES_SESS=secret"},
  };
  for (const Case& c : cases) {
    HttpRequest r = test::object_get_with_cookies(c.url, "NTES_SESS=secret");
    r.cookie_scope = c.scope;
    EXPECT_EQ(send(r).body, c.expected) << c.url;

    HttpRequest page = internet_get(c.url, test::header_defaults(), "Cookie: NTES_SESS=secret");
    // Here the cookie comes from the caller's own header line, so the scope must hold for that
    // text as well as for the helper's.
    page.cookies = CookiePolicy::own_lines_only;
    page.cookie_scope = c.scope;
    EXPECT_EQ(send(page).body, c.expected) << "internet form " << c.url;
  }
}

// A stored cookie valid for a whole domain and its subdomains (host_only false) must reach the
// service's host but never the foreign one. The foreign answer's attempt to plant a cookie must
// leave the store unchanged.
TEST_F(HostileAnswers, ForeignHostsNeitherGetNorSetBrowserCookies) {
  Cookie login;
  login.name = "NTES_SESS";
  login.value = "secret";
  login.domain = "163.com";
  login.host_only = false;
  test::cookie_store().set(login);

  HttpRequest foreign = internet_get(
      "http://elsewhere.example/_test/headers?line=Set-Cookie%3A%20planted%3D1%3B%20Path%3D%2F",
      test::header_defaults());
  foreign.cookie_scope = CookieScope::service_domains;
  EXPECT_EQ(send(foreign).body, "headers");
  EXPECT_EQ(test::cookie_store().cookie_header_for("http://elsewhere.example/"), "");

  HttpRequest home = internet_get("http://photo.163.com/_test/cookies", test::header_defaults());
  home.cookie_scope = CookieScope::service_domains;
  EXPECT_EQ(send(home).body, "NTES_SESS=secret");
  EXPECT_EQ(cookies_received_by("elsewhere.example"), "");
}

// A cookie, or a caller's cookie text, with a line break in it would add a header line of the
// server's choosing to every later request.
TEST_F(HostileAnswers, ControlCharactersNeverReachAHeaderLine) {
  // The first header carries a carriage return and the second a 0x01 byte; the store rejects both,
  // so nothing is sent for the host.
  test::cookie_store().store_from_header("http://photo.163.com/", "a\rInjected: yes=1");
  test::cookie_store().store_from_header("http://photo.163.com/", "b=1\x01");
  EXPECT_EQ(test::cookie_store().cookie_header_for("http://photo.163.com/"), "");

  Text cookies = "x=1";
  Text answer = "evil\r\nInjected:=1;y=2";
  // Merging must drop the item holding the line break while keeping the well-formed y=2 that
  // follows it.
  merge_cookies(cookies, answer);
  EXPECT_EQ(cookies.find_first_of("\r\n"), Text::npos) << cookies;
  EXPECT_NE(cookies.find("y=2"), Text::npos);

  // The caller's cookie text itself carries a line break, and the service must see no extra
  // Injected header.
  send(test::object_get_with_cookies("http://photo.163.com/_test/echo", "a=1\r\nInjected: yes"));
  const auto received = service_->received();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().header("Injected"), "");
}

// As the cases show, a host matches when it is a domain or lies under one, regardless of letter
// case. A trailing dot or an empty host matches nothing.
TEST(CookieDomains, AHostMatchesItsDomainAndNothingThatMerelyEndsAlike) {
  struct Case {
    const char* host;
    bool inside;
  };
  const Case cases[] = {
      {"photo.163.com", true},
      {"163.com", true},
      {"IMG1.PH.126.NET", true},
      {"evil163.com", false},
      {"163.com.evil.example", false},
      {"elsewhere.example", false},
      {"", false},
      {"126.net.", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(test::http_client().settings().in_cookie_domains(c.host), c.inside) << c.host;

  // add_cookie_domain changes the shared client, so the list is set back to its two original
  // domains for the tests that follow.
  test::http_client().add_cookie_domain("albums.test");
  EXPECT_TRUE(test::http_client().settings().in_cookie_domains("img.albums.test"));
  test::set_cookie_domains(test::http_client(), {"163.com", "126.net"});
  EXPECT_FALSE(test::http_client().settings().in_cookie_domains("img.albums.test"));
}

}  // namespace
}  // namespace tamberlo
