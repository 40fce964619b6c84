// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/transfer_outcome.h"
#include "text/text.h"

namespace tamberlo {

class Connection;
class TransferGate;

enum class HttpMethod { get, post, head };

// Takes the body of an answer as it arrives, so that a large body never has to be held whole.
// Only a success answer's (2xx) body goes to it; any other answer's stays in the result. The
// request's body limit still holds: a body that passes it fails the request, too_large.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // The next bytes of the body, on the thread that sends the request; false refuses them and
  // the rest, and fails the request as refused.
  virtual bool take(std::string_view bytes) = 0;
};

// Which cookies a request carries besides the Cookie line its own header lines may hold, and
// where the cookies its answers set go.
enum class CookiePolicy {
  // None: the answer's cookies are only reported in the result's headers.
  own_lines_only,
  // The client's cookie store sends the cookies that apply to each hop's address and keeps
  // what each hop's answer sets, as the embedded browser does.
  per_address,
  // The store's browser cookie text goes first as the Cookie line, and the final answer's
  // cookies are merged into that text, under the store's lock, for the next request.
  browser_text,
};

// One request as a value: what goes on the wire and the limits it runs under. An optional left
// empty takes the client's setting.
struct HttpRequest {
  std::string url;  // absolute http or https address, already escaped for the wire
  HttpMethod method = HttpMethod::get;
  std::vector<std::string> header_lines;  // "Name: value" (or "Name;" for an empty value), in order
  std::optional<std::string> user_agent;  // the connection's own agent line
  std::optional<Bytes> body;
  CookiePolicy cookies = CookiePolicy::own_lines_only;
  // Who may receive the cookies and credentials the request carries.
  CookieScope cookie_scope = CookieScope::any_host;
  std::optional<std::chrono::milliseconds> connect_timeout;
  // Longest stretch without a byte moving; a slow transfer that keeps moving is never cut.
  std::optional<std::chrono::milliseconds> idle_timeout;
  bool follow_redirects = true;
  TransferGate* gate = nullptr;      // pause, resume and cancel while the transfer runs
  std::size_t body_limit = 0;        // 0: the client's body limit
  BodySink* body_sink = nullptr;     // null: the body goes to the result
  // A connection of the caller's to send through; null: one of the client's pool.
  std::shared_ptr<Connection> connection;
};

// What came back. A request that brought no whole final answer has status 0, no headers, no
// body and the failure's kind and libcurl's words.
struct HttpResult {
  int status = 0;
  std::string final_url;  // the address that gave the final answer, after any redirection
  std::string headers;    // status line and header lines of the final answer, each ended by "\r\n"
  Bytes body;             // empty when a body sink took it
  TransferFailure failure;

  bool answered() const { return failure.error == TransferError::none; }
  // The header lines without the status line.
  std::string header_lines() const;
};

// A status that reports success (2xx).
inline bool is_success(int status) { return status >= 200 && status < 300; }

}  // namespace tamberlo
