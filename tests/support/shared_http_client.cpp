// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shared_http_client.h"

#include <optional>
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

HttpResult post_form(const std::string& url, const Bytes& body) {
  auto formed = internet_form(url, HttpMethod::post, Text{}, body, std::nullopt, header_defaults());
  return http_client().send(formed ? std::move(formed->request) : HttpRequest{});
}

}  // namespace tamberlo::test
