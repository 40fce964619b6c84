// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/transfer.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include "http/certificate_store.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/transfer_gate.h"
#include "http/url.h"

namespace tamberlo {
namespace {

using Clock = std::chrono::steady_clock;

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// What the callbacks of one hop share.
struct Exchange {
  CURL* handle = nullptr;
  std::size_t limit = 0;
  TransferGate* gate = nullptr;
  std::optional<std::chrono::milliseconds> idle_timeout;
  TransferLimits limits;
  Clock::time_point last_activity = Clock::now();
  // The speed check looks at the bytes moved since window_start; paused time is not counted.
  Clock::time_point window_start = Clock::now();
  curl_off_t window_start_bytes = 0;
  Clock::duration moving_time{};  // time spent transferring, pauses left out
  Clock::time_point moving_since = Clock::now();
  std::string headers;
  bool headers_done = false;
  Bytes body;
  std::size_t received = 0;  // of the body, whether kept here or given to the sink
  BodySink* sink = nullptr;  // the request's, when this answer's body goes to it
  BodySink* request_sink = nullptr;
  curl_off_t uploaded = 0;
  bool expect_body = true;
  bool over_limit = false;
  TransferError stopped_by = TransferError::none;  // why a callback broke the transfer off
};

// A body's buffer is reserved once, for its announced length or, without one, for its limit:
// growing it by doubling would hold the old and the new buffer at once and pass the limit by
// half. Pages of a reservation that are never written cost no memory.
void reserve_body(Exchange& exchange, curl_off_t announced_length) {
  if (!exchange.expect_body) return;
  std::size_t wanted = exchange.limit;
  if (announced_length >= 0 && static_cast<std::size_t>(announced_length) < exchange.limit) {
    wanted = static_cast<std::size_t>(announced_length);
  }
  if (wanted > exchange.body.capacity()) exchange.body.reserve(wanted);
}

// A small body left in a large reservation is moved to a buffer of its size, so a caller that
// keeps many answers (covers) keeps no reservation with them.
void release_slack(Bytes& body) {
  constexpr std::size_t kTolerableSlack = std::size_t{1} << 20;
  if (body.capacity() - body.size() > kTolerableSlack && body.size() <= body.capacity() / 2) {
    body.shrink_to_fit();
  }
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  exchange.last_activity = Clock::now();
  std::string_view line(data, size * count);
  // Every answer of the exchange (1xx, proxy tunnel, redirects) starts with its status line;
  // only the last answer's block is wanted.
  if (line.rfind("HTTP/", 0) == 0) {
    exchange.headers.clear();
    exchange.headers_done = false;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) {
    exchange.headers_done = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(exchange.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) !=
        CURLE_OK) {
      length = -1;
    }
    if (length > 0 && static_cast<std::size_t>(length) > exchange.limit) {
      exchange.over_limit = true;
      return 0;  // announced too large: no need to wait for the bytes
    }
    long status = 0;
    curl_easy_getinfo(exchange.handle, CURLINFO_RESPONSE_CODE, &status);
    exchange.sink = is_success(static_cast<int>(status)) ? exchange.request_sink : nullptr;
    if (exchange.sink == nullptr) reserve_body(exchange, length);
  } else {
    exchange.headers.append(line);
    exchange.headers.append("\r\n");
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& exchange = *static_cast<Exchange*>(user);
  const std::size_t length = size * count;
  if (exchange.received + length > exchange.limit) {
    exchange.over_limit = true;
    return 0;  // fails the transfer
  }
  exchange.received += length;
  exchange.last_activity = Clock::now();
  if (exchange.sink != nullptr) {
    if (exchange.sink->take(std::string_view(data, length))) return length;
    exchange.stopped_by = TransferError::refused_body;
    return 0;
  }
  if (exchange.body.size() + length > exchange.body.capacity()) {
    // A body longer than announced: from here on it may take up to its limit.
    reserve_body(exchange, -1);
  }
  exchange.body.append(data, length);
  return length;
}

int stop(Exchange& exchange, TransferError why) {
  exchange.stopped_by = why;
  return 1;
}

int on_progress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
  auto& exchange = *static_cast<Exchange*>(user);
  if (uploaded != exchange.uploaded) {
    exchange.uploaded = uploaded;
    exchange.last_activity = Clock::now();
  }
  if (exchange.gate != nullptr) {
    if (exchange.gate->paused()) {
      // Blocking here keeps libcurl from reading, so the transfer stands still until resumed.
      exchange.moving_time += Clock::now() - exchange.moving_since;
      if (!exchange.gate->pass()) return stop(exchange, TransferError::cancelled);
      const Clock::time_point resumed = Clock::now();
      exchange.last_activity = resumed;
      exchange.moving_since = resumed;
      exchange.window_start = resumed;
      exchange.window_start_bytes = downloaded + uploaded;
    }
    if (exchange.gate->cancelled()) return stop(exchange, TransferError::cancelled);
  }
  const Clock::time_point now = Clock::now();
  if (exchange.idle_timeout && now - exchange.last_activity > *exchange.idle_timeout) {
    return stop(exchange, TransferError::timed_out);
  }
  if (exchange.moving_time + (now - exchange.moving_since) > exchange.limits.overall) {
    return stop(exchange, TransferError::timed_out);
  }
  if (now - exchange.window_start >= exchange.limits.low_speed_window) {
    const curl_off_t moved = downloaded + uploaded - exchange.window_start_bytes;
    if (moved < static_cast<curl_off_t>(exchange.limits.low_speed_bytes)) {
      return stop(exchange, TransferError::too_slow);
    }
    exchange.window_start = now;
    exchange.window_start_bytes = downloaded + uploaded;
  }
  return 0;
}

// libcurl's codes as the user is told of them; a code not named here is `other`.
struct CodeMeaning {
  CURLcode code;
  TransferError error;
};
constexpr CodeMeaning kCodeMeanings[] = {
    {CURLE_URL_MALFORMAT, TransferError::bad_address},
    {CURLE_UNSUPPORTED_PROTOCOL, TransferError::refused_scheme},
    {CURLE_COULDNT_RESOLVE_HOST, TransferError::cannot_resolve},
    {CURLE_COULDNT_RESOLVE_PROXY, TransferError::cannot_resolve},
    {CURLE_COULDNT_CONNECT, TransferError::connection_refused},
    {CURLE_OPERATION_TIMEDOUT, TransferError::timed_out},
    {CURLE_FILESIZE_EXCEEDED, TransferError::too_large},
    {CURLE_TOO_MANY_REDIRECTS, TransferError::too_many_redirects},
    {CURLE_PARTIAL_FILE, TransferError::connection_lost},
    {CURLE_GOT_NOTHING, TransferError::connection_lost},
    {CURLE_RECV_ERROR, TransferError::connection_lost},
    {CURLE_SEND_ERROR, TransferError::connection_lost},
    {CURLE_HTTP2, TransferError::connection_lost},
    {CURLE_HTTP2_STREAM, TransferError::connection_lost},
    {CURLE_WEIRD_SERVER_REPLY, TransferError::connection_lost},
};

TransferError error_of(CURLcode code, const Exchange& exchange) {
  if (exchange.over_limit) return TransferError::too_large;
  if (exchange.stopped_by != TransferError::none) return exchange.stopped_by;
  const auto meaning =
      std::find_if(std::begin(kCodeMeanings), std::end(kCodeMeanings),
                   [code](const CodeMeaning& known) { return known.code == code; });
  return meaning == std::end(kCodeMeanings) ? TransferError::other : meaning->error;
}

HttpResult failed(TransferError error, std::string detail = {}) {
  HttpResult result;
  result.failure = {error, std::move(detail)};
  return result;
}

bool named(std::string_view line, std::string_view name) {
  return to_lower_ascii(header_name(line)) == name;
}

bool has_http_scheme(std::string_view url) {
  const Text lower = to_lower_ascii(url.substr(0, 8));
  return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::vector<std::string> set_cookie_values(std::string_view raw_headers) {
  std::vector<std::string> values;
  for (const Text& line : split_text(raw_headers, "\r\n")) {
    if (named(line, "set-cookie")) values.push_back(header_value(line));
  }
  return values;
}

// Applies every option of one hop; false when libcurl refuses one (a malformed address).
bool configure(CURL* handle, const HttpRequest& request, const std::string& proxy,
               const curl_slist* headers, Exchange& exchange) {
  curl_easy_reset(handle);
  trust_certificate_store(handle);
  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(handle, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, request.url.c_str());
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_PROXY, proxy.c_str());
  set(CURLOPT_NOPROXY, "");
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (request.user_agent) set(CURLOPT_USERAGENT, request.user_agent->c_str());
  set(CURLOPT_HTTPHEADER, headers);
  if (request.connect_timeout) {
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout->count()));
  }
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(exchange.limit));

  if (request.method == HttpMethod::head) {
    // An answer to HEAD has no body to wait for, even when the request carries one.
    set(CURLOPT_NOBODY, 1L);
  }
  if (request.body) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    set(CURLOPT_POSTFIELDS, request.body->data());
    if (request.method != HttpMethod::post) {
      set(CURLOPT_CUSTOMREQUEST, request.method == HttpMethod::head ? "HEAD" : "GET");
    }
  } else if (request.method == HttpMethod::post) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    set(CURLOPT_POSTFIELDS, "");
  } else if (request.method == HttpMethod::get) {
    set(CURLOPT_HTTPGET, 1L);
  }

  set(CURLOPT_HEADERFUNCTION, on_header);
  set(CURLOPT_HEADERDATA, &exchange);
  set(CURLOPT_WRITEFUNCTION, on_body);
  set(CURLOPT_WRITEDATA, &exchange);
  set(CURLOPT_XFERINFOFUNCTION, on_progress);
  set(CURLOPT_XFERINFODATA, &exchange);
  set(CURLOPT_NOPROGRESS, 0L);
  return ok;
}

Slist header_list(const HttpRequest& request, const HttpSettings& settings, CookieStore& store) {
  Slist list;
  auto add = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown != nullptr) {
      (void)list.release();
      list.reset(grown);
    }
  };
  // The user's login cookies and credentials stay with the album service's own hosts.
  const bool may_carry_cookies = request.cookie_scope == CookieScope::any_host ||
                                 settings.in_cookie_domains(host_of(request.url));
  for (const std::string& line : request.header_lines) {
    if (!may_carry_cookies && (named(line, "cookie") || named(line, "authorization"))) continue;
    // A line break inside a line would start a header of the sender's choosing.
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) continue;
    add(line);
  }
  // libcurl would otherwise hold back a large body for a "100 Continue" first.
  add("Expect:");
  if (request.cookies == CookiePolicy::per_address && may_carry_cookies &&
      std::none_of(request.header_lines.begin(), request.header_lines.end(),
                   [](const std::string& line) { return named(line, "cookie"); })) {
    const std::string cookies = store.cookie_header_for(request.url);
    if (!cookies.empty()) add("Cookie: " + cookies);
  }
  return list;
}

// Shapes the next hop as a browser would: 303 always, and 301/302 after a POST, turn into a
// GET without body; the caller's cookies and credentials never go to another host.
void prepare_redirect(HttpRequest& request, int status, std::string next_url) {
  if ((status == 303 && request.method != HttpMethod::head) ||
      ((status == 301 || status == 302) && request.method == HttpMethod::post)) {
    request.method = HttpMethod::get;
    request.body.reset();
  }
  if (host_of(next_url) != host_of(request.url)) {
    std::erase_if(request.header_lines, [](const std::string& line) {
      return named(line, "cookie") || named(line, "authorization");
    });
  }
  request.url = std::move(next_url);
}

bool is_followed_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpResult perform_transfer(CURL* handle, HttpRequest request, const HttpSettings& settings,
                            CookieStore& store) {
  if (handle == nullptr) return failed(TransferError::other, "no transfer handle");
  const std::string& proxy = settings.proxy;
  for (int hop = 0; hop <= kRedirectLimit; ++hop) {
    Exchange exchange;
    exchange.handle = handle;
    exchange.limit = request.body_limit != 0 ? request.body_limit : settings.body_limit;
    exchange.gate = request.gate;
    exchange.idle_timeout = request.idle_timeout;
    exchange.limits = settings.limits;
    exchange.expect_body = request.method != HttpMethod::head;
    exchange.request_sink = request.body_sink;
    const Slist headers = header_list(request, settings, store);
    if (!configure(handle, request, proxy, headers.get(), exchange)) {
      return failed(TransferError::bad_address);
    }
    const CURLcode code = curl_easy_perform(handle);
    // Cookies of an answer from outside the service's domains are not kept for a request
    // that must not carry any there.
    if (request.cookies == CookiePolicy::per_address && exchange.headers_done &&
        (request.cookie_scope == CookieScope::any_host ||
         settings.in_cookie_domains(host_of(request.url)))) {
      for (const std::string& value : set_cookie_values(exchange.headers)) {
        store.store_from_header(request.url, value);
      }
    }
    if (code != CURLE_OK) return failed(error_of(code, exchange), curl_easy_strerror(code));

    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
    if (request.follow_redirects && is_followed_redirect(static_cast<int>(status)) &&
        location != nullptr) {
      if (!has_http_scheme(location)) return failed(TransferError::refused_scheme, location);
      prepare_redirect(request, static_cast<int>(status), location);
      continue;
    }
    HttpResult result;
    result.status = static_cast<int>(status);
    result.final_url = std::move(request.url);
    result.headers = std::move(exchange.headers);
    result.body = std::move(exchange.body);
    release_slack(result.body);
    return result;
  }
  return failed(TransferError::too_many_redirects);
}

}  // namespace tamberlo
