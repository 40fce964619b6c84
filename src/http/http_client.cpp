// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/http_client.h"

#include <algorithm>
#include <utility>

#include "http/cookie_store.h"
#include "http/cookie_text.h"
#include "http/curl_handle.h"
#include "http/transfer.h"
#include "http/url.h"
#include "text/text.h"

namespace tamberlo {

HttpClient::HttpClient(CookieStore& cookies)
    : cookies_(cookies), pool_(std::make_unique<HandlePool>()) {}

HttpClient::~HttpClient() = default;

HttpResult HttpClient::send(HttpRequest request) {
  const HttpSettings settings = this->settings();
  const bool carries_browser_text = request.cookies == CookiePolicy::browser_text;
  const CookieScope scope = request.cookie_scope;
  if (carries_browser_text) {
    const std::string text = cookies_.browser_cookie_text();
    if (!text.empty()) request.header_lines.insert(request.header_lines.begin(), "Cookie: " + text);
  }
  HttpResult result;
  if (request.url.empty()) {
    result.failure = {TransferError::bad_address, {}};
  } else {
    const HandleLease lease(*pool_, request.connection);
    if (lease.get() == nullptr) {
      result.failure = {TransferError::other, "no transfer handle"};
    } else {
      result = perform_transfer(lease.get(), std::move(request), settings, cookies_);
    }
  }
  // Merged into the text as it stands now, not into the copy sent: two requests answered at
  // once each add their cookies. A request that brought no answer still tidies the text, and
  // so does an answer from a host the text may not go to: its cookies would reach the service.
  if (carries_browser_text) {
    const bool may_set =
        scope == CookieScope::any_host ||
        (result.answered() && settings.in_cookie_domains(host_of(result.final_url)));
    cookies_.merge_into_browser_cookie_text(
        may_set ? collect_answer_cookies(result.header_lines()) : std::string());
  }
  return result;
}

HttpSettings HttpClient::settings() const {
  std::lock_guard lock(settings_mutex_);
  return settings_;
}

void HttpClient::set_settings(HttpSettings settings) {
  std::lock_guard lock(settings_mutex_);
  settings_ = std::move(settings);
}

void HttpClient::set_proxy(std::string proxy_url) {
  std::lock_guard lock(settings_mutex_);
  settings_.proxy = std::move(proxy_url);
}

std::size_t HttpClient::page_body_limit() const {
  std::lock_guard lock(settings_mutex_);
  return settings_.page_body_limit;
}

void HttpClient::add_cookie_domain(std::string domain) {
  domain = to_lower_ascii(domain);
  std::lock_guard lock(settings_mutex_);
  std::vector<std::string>& domains = settings_.cookie_domains;
  if (std::find(domains.begin(), domains.end(), domain) == domains.end()) {
    domains.push_back(std::move(domain));
  }
}

}  // namespace tamberlo
