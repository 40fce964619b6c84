// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/internet_request.h"

#include <utility>

#include "http/cookie_text.h"
#include "http/http_client.h"

namespace tamberlo {

Bytes internet_request(HttpClient& http, RequestDescription& request) {
  const HttpMethod method = method_for(request.method);
  // POST and HEAD send the body bytes, taken from the body text when the caller gave none.
  const bool takes_text = method != HttpMethod::get && request.body_bytes.empty();
  auto formed =
      internet_form(request.url, method, request.headers,
                    takes_text ? Bytes(request.body_text) : request.body_bytes, request.cookies);
  // No connection can be opened to such an address: nothing is sent and nothing written back.
  if (!formed) {
    request.failure = {TransferError::bad_address, {}};
    return {};
  }
  HttpRequest& wire = formed->request;
  wire.follow_redirects = !request.no_redirect;
  wire.gate = request.gate;
  wire.cookie_scope = request.cookie_scope;
  wire.body_limit = request.body_limit;
  if (!request.proxy.empty()) wire.proxy = request.proxy;
  request.headers = std::move(formed->completed_headers);
  if (takes_text) request.body_bytes = request.body_text;

  HttpResult result = http.send(std::move(wire));
  AnswerCookies answer = collect_answer_cookies(result.headers);
  request.response_headers = std::move(answer.normalised_headers);
  request.status = result.status;
  request.failure = std::move(result.failure);
  request.answer_cookies = std::move(answer.cookies);
  if (request.cookies) merge_cookies(*request.cookies, request.answer_cookies);
  return std::move(result.body);
}

}  // namespace tamberlo
