// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "http/http_request.h"
#include "http/http_settings.h"

namespace tamberlo {

class CookieStore;
class HandlePool;

// Sends requests over libcurl with the settings it owns (proxy, limits, the hosts that may
// receive the login cookies), keeps idle connections for the next request to the same host,
// and sends and keeps cookies in the cookie store it was given. Every member is thread-safe;
// requests from several threads run at once, each on a connection of its own.
class HttpClient final {
 public:
  explicit HttpClient(CookieStore& cookies);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Follows redirections itself (at most kRedirectLimit), so that every hop carries and keeps
  // its own cookies and the caller's cookies never reach another host.
  HttpResult send(HttpRequest request);

  CookieStore& cookies() const { return cookies_; }

  HttpSettings settings() const;
  void set_settings(HttpSettings settings);
  void set_proxy(std::string proxy_url);
  std::size_t page_body_limit() const;
  void add_cookie_domain(std::string domain);

 private:
  CookieStore& cookies_;
  std::unique_ptr<HandlePool> pool_;
  mutable std::mutex settings_mutex_;
  HttpSettings settings_;
};

inline constexpr int kRedirectLimit = 20;

}  // namespace tamberlo
