// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shared_http_client.h"

#include <optional>

#include "http/cookie_store.h"
#include "http/request_forms.h"

namespace tamberlo::test {

HttpClient& http_client() {
  static HttpClient client(process_cookie_store());
  return client;
}

HttpResult post_form(const std::string& url, const Bytes& body) {
  auto formed = internet_form(url, HttpMethod::post, Text{}, body, std::nullopt);
  return http_client().send(formed ? std::move(formed->request) : HttpRequest{});
}

}  // namespace tamberlo::test
