// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include "http/curl_handle.h"
#include "http/request_forms.h"
#include "http/transfer_outcome.h"
#include "text/text.h"

namespace tamberlo {

class TransferGate;

// The ordered parameters of internet_request and object_request, which read the caller's
// variables and write their results back into the same fields. The program's own requests are
// HttpRequest values sent through an HttpClient; this form stays for callers that hold their
// request in variables of their own.
struct RequestDescription {
  Text url;                     // "http://" or "https://"; without a scheme it is read as http
  int method = 0;               // 0 GET, 1 POST, 2 HEAD; any other value is GET
  Text body_text;               // request body as text
  std::optional<Text> cookies;  // caller's cookie text; nullopt = not supplied
  Text answer_cookies;          // out: the cookies the answer set
  Text headers;                 // extra lines joined by "\r\n"; the completed block comes back
  // out: the final answer's header lines, each ended by "\r\n" (internet_request puts the
  // status line first, object_request gives the header lines alone)
  Text response_headers;
  int status = 0;            // out: status code, 0 when nothing answered
  bool no_redirect = false;  // true: redirections are not followed
  Bytes body_bytes;          // request body as bytes; wins over body_text
  Text proxy;                // "host:port" or "http://host:port"; empty: the client's proxy
  int timeout_s = 0;         // object_request: seconds; 0 and below mean 15, -1 libcurl's own
  Text proxy_user;           // object_request
  Text proxy_password;       // object_request
  std::optional<int> credentials_flag;            // object_request: 1 (proxy) when omitted
  std::shared_ptr<RequestObject> request_object;  // object_request: null = a fresh transfer
  // Lets a download pause a transfer in flight (it stops moving) or cancel it (it fails).
  TransferGate* gate = nullptr;
  // Requests that carry the user's login keep it to the album service's own hosts.
  CookieScope cookie_scope = CookieScope::any_host;
  std::size_t body_limit = 0;  // 0: the client's body limit
  TransferFailure failure;     // out: why no whole answer came, when none came
};

// GET for 0, POST for 1, HEAD for 2, GET for anything else.
HttpMethod method_for(int method);
// "GET", "POST" or "HEAD" as method_for picks it.
Text verb_for(int method);

}  // namespace tamberlo
