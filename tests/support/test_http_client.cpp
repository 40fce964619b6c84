// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_http_client.h"

#include <optional>
#include <utility>

#include "http/cookie_store.h"
#include "http/request_forms.h"

namespace tamberlo::test {

HttpClient& http_client() {
  // One client per process over process_cookie_store(), made on the first call; settings a test
  // changes stay changed for later tests until set back.
  static HttpClient client(process_cookie_store());
  return client;
}

void set_body_limit(HttpClient& client, std::size_t bytes) {
  // The settings are copied, changed in one field and handed back whole, so the other fields keep
  // their values.
  HttpSettings settings = client.settings();
  settings.body_limit = bytes;
  client.set_settings(std::move(settings));
}

void set_transfer_limits(HttpClient& client, const TransferLimits& limits) {
  HttpSettings settings = client.settings();
  settings.limits = limits;
  client.set_settings(std::move(settings));
}

void set_cookie_domains(HttpClient& client, std::vector<std::string> domains) {
  HttpSettings settings = client.settings();
  settings.cookie_domains = std::move(domains);
  client.set_settings(std::move(settings));
}

HttpResult post_form(const std::string& url, const Bytes& body) {
  auto formed = internet_form(url, HttpMethod::post, Text{}, body, std::nullopt);
  // When internet_form forms nothing, an empty HttpRequest goes to send and fails unsent.
  return http_client().send(formed ? std::move(formed->request) : HttpRequest{});
}

}  // namespace tamberlo::test
