// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shared_http_client.h"

#include <utility>

#include "catalogue/album_protocol.h"
#include "catalogue/service_hosts.h"
#include "http/request_forms.h"

namespace tamberlo::test {

CookieStore& cookie_store() {
  static CookieStore store;
  return store;
}

namespace {

// Made once, as a front end makes its client: with the hosts it asks admitted.
struct AdmittedClient {
  AdmittedClient() : client(cookie_store()) { admit_service_hosts(client, ServiceHosts{}); }
  HttpClient client;
};

// The client's settings with one change, taken and given back whole.
template <typename Change>
void change_settings(HttpClient& client, Change change) {
  HttpSettings settings = client.settings();
  change(settings);
  client.set_settings(std::move(settings));
}

}  // namespace

HttpClient& http_client() {
  static AdmittedClient made;
  return made.client;
}

void set_body_limit(HttpClient& client, std::size_t bytes) {
  change_settings(client, [&](HttpSettings& settings) { settings.body_limit = bytes; });
}

void set_transfer_limits(HttpClient& client, const TransferLimits& limits) {
  change_settings(client, [&](HttpSettings& settings) { settings.limits = limits; });
}

void set_cookie_domains(HttpClient& client, std::vector<std::string> domains) {
  change_settings(client,
                  [&](HttpSettings& settings) { settings.cookie_domains = std::move(domains); });
}

HeaderDefaults header_defaults() { return service_header_defaults(); }

HttpRequest object_get_with_cookies(const std::string& url, const Text& cookies) {
  HttpRequest request = object_get(url, header_defaults());
  if (!cookies.empty())
    request.header_lines.insert(request.header_lines.begin(), "Cookie: " + cookies);
  return request;
}

HttpRequest internet_get_with_cookies(const std::string& url, const Text& cookies) {
  HttpRequest request = internet_get(url, header_defaults());
  request.cookies = CookiePolicy::own_lines_only;
  if (!cookies.empty()) request.header_lines.push_back("Cookie: " + cookies);
  return request;
}

HttpResult post_form(const std::string& url, const Bytes& body) {
  HttpRequest request = internet_get(url, header_defaults());
  // An address no connection could be opened to stays the empty request that fails unsent.
  if (!request.url.empty()) {
    request.method = HttpMethod::post;
    request.body = body;
  }
  return http_client().send(std::move(request));
}

}  // namespace tamberlo::test
