// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shared_http_client.h"

#include <optional>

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

}  // namespace

HttpClient& http_client() {
  static AdmittedClient made;
  return made.client;
}

HeaderDefaults header_defaults() { return service_header_defaults(); }

HttpResult post_form(const std::string& url, const Bytes& body) {
  auto formed = internet_form(url, HttpMethod::post, Text{}, body, std::nullopt, header_defaults());
  return http_client().send(formed ? std::move(formed->request) : HttpRequest{});
}

}  // namespace tamberlo::test
