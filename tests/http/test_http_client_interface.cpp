// SPDX-License-Identifier: GPL-3.0-or-later
// The client's own value interface: a request value in, a result value out, settings that belong
// to the client, and cookie updates that are never lost when requests run at once.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "http/cookie_store.h"
#include "http/cookie_text.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/url.h"
#include "sample-service/sample_service.h"
#include "service_addresses.h"
#include "support/shared_http_client.h"

namespace tamberlo {
namespace {

using sample::ReceivedRequest;
using sample::SampleService;

// Every request in these tests names this host, but SetUp routes client_ through the service's
// proxy, so the sample service is what answers.
constexpr const char* kWeb = "http://photo.163.com";

// An address whose answer sets the cookie given.
std::string setting(std::string_view cookie) { return set_cookie_url(kWeb, cookie); }

// The service is started once for the whole suite and shared. Each test gets a new store_ and
// client_. SetUp clears what the service recorded and sets the proxy and cookie domains before any
// test body sends.
class HttpClientService : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    service_ = std::make_unique<SampleService>();
    service_->start();
  }
  static void TearDownTestSuite() { service_.reset(); }

  void SetUp() override {
    // Without this, cookie_lines_received would also list requests left over from earlier tests.
    service_->clear_received();
    client_.set_proxy(service_->proxy_url());
    // The login may go to the service's domains, as a front end gives them.
    test::set_cookie_domains(client_, {"163.com", "126.net"});
  }

  // One entry for each request the service recorded, in the order it received them; the tests
  // expect an empty string for a request that carried no Cookie header.
  std::vector<std::string> cookie_lines_received() const {
    std::vector<std::string> lines;
    for (const ReceivedRequest& request : service_->received()) {
      lines.push_back(request.header("Cookie"));
    }
    return lines;
  }

  static std::unique_ptr<SampleService> service_;
  CookieStore store_;
  // client_ is built from store_, and members are constructed in declaration order, so store_ has
  // to stay declared above it.
  HttpClient client_{store_};
};

std::unique_ptr<SampleService> HttpClientService::service_;

TEST_F(HttpClientService, AResultCarriesStatusHeadersBodyOrTheReasonForNoAnswer) {
  HttpResult found = client_.send(
      object_get(std::string(kWeb) + "/_test/status?code=404", test::header_defaults()));
  EXPECT_TRUE(found.answered());
  EXPECT_EQ(found.status, 404);
  EXPECT_EQ(found.body, "status 404");
  // rfind at position 0 checks for a prefix: the raw headers start with the status line, and the
  // next check shows header_lines() leaves that line out.
  EXPECT_EQ(found.headers.rfind("HTTP/1.1 404", 0), 0u) << found.headers;
  EXPECT_EQ(found.header_lines().find("HTTP/"), std::string::npos);

  HttpResult dropped =
      client_.send(object_get(std::string(kWeb) + "/_test/drop", test::header_defaults()));
  // A dropped connection gives no answer, so status stays 0 and headers stay empty, while failure
  // records why.
  EXPECT_FALSE(dropped.answered());
  EXPECT_EQ(dropped.failure.error, TransferError::connection_lost);
  EXPECT_FALSE(dropped.failure.detail.empty()) << "libcurl's words for the log";
  EXPECT_EQ(dropped.status, 0);
  EXPECT_EQ(dropped.headers, "");

  // Comparing the count before and after the send shows the bad address was refused before
  // anything reached the service.
  const std::size_t sent_before = service_->received().size();
  HttpResult nowhere =
      client_.send(internet_get("http://photo.163.com?x=1", test::header_defaults()));
  EXPECT_EQ(nowhere.failure.error, TransferError::bad_address);
  EXPECT_EQ(service_->received().size(), sent_before)
      << "nothing sent for an address without a host";
}

TEST_F(HttpClientService, SettingsBelongToTheClient) {
  // The default client knows nothing of this client's proxy: the service is reached through
  // one and not the other.
  test::http_client().set_proxy("http://127.0.0.1:9");
  EXPECT_EQ(
      client_
          .send(object_get(std::string(kWeb) + "/_test/status?code=201", test::header_defaults()))
          .status,
      201);
  EXPECT_EQ(test::http_client()
                .send(object_get(std::string(kWeb) + "/_test/status", test::header_defaults()))
                .failure.error,
            TransferError::connection_refused);
  // Cleared again so that later users of the shared client are not sent to that proxy.
  test::http_client().set_proxy("");

  // With a limit of 1000, a 1000-byte body arrives whole and a 1001-byte body fails with
  // too_large, so the limit includes its own value.
  test::set_body_limit(client_, 1000);
  EXPECT_EQ(
      client_.send(object_get(std::string(kWeb) + "/_test/bytes?n=1000", test::header_defaults()))
          .body.size(),
      1000u);
  HttpResult over =
      client_.send(object_get(std::string(kWeb) + "/_test/bytes?n=1001", test::header_defaults()));
  EXPECT_EQ(over.failure.error, TransferError::too_large);
  HttpRequest own_limit =
      object_get(std::string(kWeb) + "/_test/bytes?n=1001", test::header_defaults());
  // A request's own body_limit of 2000 takes precedence over the client's 1000, so 1001 bytes
  // pass.
  own_limit.body_limit = 2000;
  EXPECT_EQ(client_.send(own_limit).body.size(), 1001u) << "a request's own limit wins";
  // Changing client_'s limit left the shared client at kDefaultBodyLimit.
  EXPECT_EQ(test::http_client().settings().body_limit, kDefaultBodyLimit);

  // Login cookies go only to the client's own cookie domains.
  store_.store_from_header("http://photo.163.com/", "login=1; Domain=163.com");
  HttpRequest scoped = internet_get(std::string(kWeb) + "/_test/cookies", test::header_defaults());
  // With service_domains scope, the stored login cookie is sent only while the request's host is
  // within client_'s cookie domains. After the list is narrowed to 126.net, the same request
  // carries nothing.
  scoped.cookie_scope = CookieScope::service_domains;
  EXPECT_EQ(client_.send(scoped).body, "login=1");
  test::set_cookie_domains(client_, {"126.net"});
  EXPECT_EQ(client_.send(scoped).body, "");
  // The shared client's domain list did not change when client_'s did.
  EXPECT_TRUE(test::http_client().settings().in_cookie_domains("photo.163.com"));
}

// Keeps what it was given, or refuses once it holds at least refuse_after bytes.
class KeepingSink final : public BodySink {
 public:
  // A refuse_after of 0 never refuses. With 1, the first chunk is kept whole, whatever its size,
  // and every later call returns false.
  explicit KeepingSink(std::size_t refuse_after = 0) : refuse_after_(refuse_after) {}
  bool take(std::string_view bytes) override {
    if (refuse_after_ != 0 && kept.size() >= refuse_after_) return false;
    kept.append(bytes);
    return true;
  }
  std::string kept;

 private:
  std::size_t refuse_after_;
};

TEST_F(HttpClientService, ABodySinkTakesASuccessfulBodyAsItArrivesWithinTheLimit) {
  const std::string bytes_url = std::string(kWeb) + "/_test/bytes?n=300000";
  KeepingSink whole;
  HttpRequest streamed = object_get(bytes_url, test::header_defaults());
  streamed.body_sink = &whole;
  const HttpResult taken = client_.send(streamed);
  EXPECT_EQ(taken.status, 200);
  EXPECT_EQ(taken.body, "") << "the body went to the sink, not into the result";
  // A plain send of the same address is the reference, which checks that the sink got every byte
  // in order.
  EXPECT_EQ(whole.kept, client_.send(object_get(bytes_url, test::header_defaults())).body);

  // An error page is no photo: it stays in the result, the sink hears nothing of it.
  KeepingSink untouched;
  HttpRequest error_page =
      object_get(std::string(kWeb) + "/_test/status?code=404", test::header_defaults());
  error_page.body_sink = &untouched;
  EXPECT_EQ(client_.send(error_page).body, "status 404");
  EXPECT_EQ(untouched.kept, "");

  // An endless body: the limit holds while the sink takes it, so the sink never gets more.
  service_->faults().photo_endless = true;
  // 1 MiB, that is 1048576 bytes.
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  KeepingSink endless;
  HttpRequest photo =
      object_get("http://img.ph.126.net/photo/demo/1001/1.jpg", test::header_defaults());
  photo.body_limit = kLimit;
  photo.body_sink = &endless;
  const HttpResult over = client_.send(photo);
  EXPECT_EQ(over.failure.error, TransferError::too_large);
  // The sink got more than half of the limit but never more than all of it, so bytes were passed
  // on as they arrived and were checked against the limit.
  EXPECT_LE(endless.kept.size(), kLimit);
  EXPECT_GT(endless.kept.size(), kLimit / 2) << "the body went to the sink up to its limit";

  // A sink that refuses ends the transfer there, long before the limit.
  KeepingSink refusing(1);
  photo.body_sink = &refusing;
  const HttpResult refused = client_.send(photo);
  // Turned off right after the last send so that later tests get normal photos.
  service_->faults().photo_endless = false;
  EXPECT_EQ(refused.failure.error, TransferError::refused_body);
  // A refused body leaves status at 0, as a transfer with no answer does.
  EXPECT_EQ(refused.status, 0);
  EXPECT_LT(refusing.kept.size(), kLimit / 2);
}

TEST_F(HttpClientService, TheBrowserTextGoesFirstAndTakesEachAnswersCookies) {
  store_.set_browser_cookie_text("login=1; P_INFO=a");
  for (const char* cookie : {"a=1", "login=2; Path=/", "a=deleted"}) {
    HttpRequest request = object_get(setting(cookie), test::header_defaults());
    request.cookies = CookiePolicy::browser_text;
    client_.send(request);
  }
  // The text is sent as given, and each answer's cookie is placed first: a=1 leads the second
  // line, and the changed login=2 moves to the front of the third. The last answer, a=deleted,
  // drops a, which leaves "login=2; P_INFO=a".
  EXPECT_EQ(cookie_lines_received(),
            (std::vector<std::string>{"login=1; P_INFO=a", "a=1; login=1; P_INFO=a",
                                      "login=2; a=1; P_INFO=a"}));
  EXPECT_EQ(store_.browser_cookie_text(), "login=2; P_INFO=a");
  // store_.all() lists only cookies kept by address, and it is empty here.
  EXPECT_TRUE(store_.all().empty()) << "the text's cookies are not kept by address";
}

// A redirection to a host outside the service's domains gets none of the text, and its answer's
// cookies do not join the text that goes to the service next.
TEST_F(HttpClientService, OnlyTheServicesHostsSetCookiesInTheBrowserText) {
  // For each host, text_after is the browser text expected once the redirect has been followed: an
  // outside host leaves "login=1" as it was, and a 126.net host adds its kept=1 in front.
  const std::pair<std::string, std::string> cases[] = {
      {"http://elsewhere.example", "login=1"},
      {"http://s1.ph.126.net", "kept=1; login=1"},
  };
  for (const auto& [host, text_after] : cases) {
    store_.set_browser_cookie_text("login=1");
    service_->clear_received();
    // The cookie is named by case, so any name showing up in the text can be traced to the host
    // that set it.
    const std::string target =
        set_cookie_url(host, host == cases[0].first ? "planted=1" : "kept=1");
    HttpRequest request = object_get(std::string(kWeb) + "/_test/redirect?to=" + encoded(target),
                                     test::header_defaults());
    request.cookies = CookiePolicy::browser_text;
    request.cookie_scope = CookieScope::service_domains;
    const HttpResult result = client_.send(request);
    EXPECT_EQ(result.status, 200) << host;
    EXPECT_EQ(result.final_url, target) << host;
    EXPECT_EQ(store_.browser_cookie_text(), text_after) << host;
    // For both hosts the service records two requests: the first to kWeb carrying the text, and
    // the redirected one with no cookie line.
    EXPECT_EQ(cookie_lines_received(), (std::vector<std::string>{"login=1", ""})) << host;
  }
}

// Answers that set cookies arrive at once on several threads, the text's way and the address
// way: every cookie set is there afterwards.
TEST_F(HttpClientService, CookiesSetByRequestsAtOnceAreAllKept) {
  constexpr int kThreads = 6;
  // 48 cookies of one host: within the store's limit for one domain.
  constexpr int kRequests = 8;
  for (const CookiePolicy policy : {CookiePolicy::browser_text, CookiePolicy::per_address}) {
    store_.clear();
    std::vector<std::future<int>> workers;
    for (int t = 0; t < kThreads; ++t) {
      // All threads share client_ and store_ through this, which is what exercises concurrent
      // cookie updates.
      workers.push_back(std::async(std::launch::async, [this, t, policy] {
        int answered = 0;
        for (int i = 0; i < kRequests; ++i) {
          const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
          HttpRequest request =
              policy == CookiePolicy::browser_text
                  ? object_get(setting(name + "=1"), test::header_defaults())
                  : internet_get(setting(name + "=1; Path=/"), test::header_defaults());
          request.cookies = policy;
          if (client_.send(request).status == 200) ++answered;
        }
        return answered;
      }));
    }
    // Checking that every request was answered comes before checking names, so a missing name
    // below means a lost update and not a failed request.
    for (auto& worker : workers) ASSERT_EQ(worker.get(), kRequests);

    // Per-address cookies were set with Path=/ on kWeb, so a request to its root should carry all
    // of them.
    const std::string kept = policy == CookiePolicy::browser_text
                                 ? store_.browser_cookie_text()
                                 : store_.cookie_header_for(std::string(kWeb) + "/");
    std::set<std::string> names;
    // Only names are compared, since each cookie's value is 1.
    for (const Text& item : split_text(kept, "; ")) names.insert(cookie_name(item));
    for (int t = 0; t < kThreads; ++t) {
      for (int i = 0; i < kRequests; ++i) {
        const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
        EXPECT_EQ(names.count(name), 1u) << name << " lost";
      }
    }
  }
}

TEST(HttpUrl, OneParserForHostPortAndPath) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* query;
  };
  // These cases expect the scheme and host in lower case, a default port for http (80), https
  // (443) and ftp (21), http when no scheme is given, "/" when no path is given, the query without
  // "?", and the fragment dropped.
  const Case cases[] = {
      {"http://Photo.163.com/a/B?x=1#f", "http", "photo.163.com", 80, "/a/B", "x=1"},
      {"HTTPS://photo.163.com", "https", "photo.163.com", 443, "/", ""},
      {"photo.163.com:8080/p", "http", "photo.163.com", 8080, "/p", ""},
      {"http://host.example?x=1", "http", "host.example", 80, "/", "x=1"},
      {"ftp://files.example/x", "ftp", "files.example", 21, "/x", ""},
  };
  for (const Case& c : cases) {
    const auto parts = parse_url(c.url);
    ASSERT_TRUE(parts) << c.url;
    EXPECT_EQ(parts->scheme, c.scheme) << c.url;
    EXPECT_EQ(parts->host, c.host) << c.url;
    EXPECT_EQ(parts->port, c.port) << c.url;
    EXPECT_EQ(parts->path, c.path) << c.url;
    EXPECT_EQ(parts->query, c.query) << c.url;
  }
  // An empty string, a scheme with no host, and a host with a space are all rejected, and host_of
  // gives "" for each.
  for (const char* unreadable : {"", "http://", "http://a b/"}) {
    EXPECT_FALSE(parse_url(unreadable)) << unreadable;
    EXPECT_EQ(host_of(unreadable), "") << unreadable;
  }
}

}  // namespace
}  // namespace tamberlo
