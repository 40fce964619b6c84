// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/object_request.h"

#include <utility>

#include "http/cookie_text.h"
#include "http/http_client.h"

namespace tamberlo {
namespace {

constexpr int kProxyTarget = 1;

}  // namespace

Bytes object_request(HttpClient& http, RequestDescription& request) {
  // A missing text starts empty; the merge below still runs on it, but the result goes back only
  // when the caller supplied a text.
  Text cookies = request.cookies.value_or(Text{});
  FormedRequest formed =
      object_form(request.url, method_for(request.method), request.headers,
                  request.body_bytes.empty() ? Bytes(request.body_text) : request.body_bytes,
                  cookies, request.timeout_s);
  HttpRequest& wire = formed.request;
  if (!request.proxy.empty()) wire.proxy = request.proxy;
  // Proxy credentials apply only when a proxy is in use, the request's own or the client's;
  // without one, proxy_user is ignored.
  const bool through_proxy = !request.proxy.empty() || !http.proxy().empty();
  if (through_proxy && !request.proxy_user.empty()) {
    wire.user = request.proxy_user;
    wire.password = request.proxy_password;
    // An omitted flag counts as kProxyTarget; any other value leaves credentials_for_proxy false.
    wire.credentials_for_proxy = request.credentials_flag.value_or(kProxyTarget) == kProxyTarget;
  }
  wire.follow_redirects = !request.no_redirect;
  wire.gate = request.gate;
  wire.cookie_scope = request.cookie_scope;
  wire.body_limit = request.body_limit;
  wire.connection = request.request_object;
  request.headers = std::move(formed.completed_headers);

  HttpResult result = http.send(std::move(wire));
  // header_lines() drops the status line, so response_headers here hold the header lines alone.
  AnswerCookies answer = collect_answer_cookies(result.header_lines());
  request.response_headers = std::move(answer.normalised_headers);
  request.status = result.status;
  request.failure = std::move(result.failure);
  request.answer_cookies = std::move(answer.cookies);
  // Runs even when nothing answered; then the answer cookies are empty and the caller's text only
  // loses its spaces and duplicates.
  merge_cookies(cookies, request.answer_cookies);
  if (request.cookies) *request.cookies = std::move(cookies);
  return std::move(result.body);
}

}  // namespace tamberlo
