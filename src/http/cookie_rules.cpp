// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/cookie_rules.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "http/url.h"
#include "text/control_characters.h"
#include "text/text.h"

namespace tamberlo {
namespace {

// Cookie attribute text is trimmed of blanks and tabs only.
std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool is_ip_address(std::string_view host) {
  if (host.find(':') != std::string_view::npos || host.starts_with('[')) return true;
  return !host.empty() && std::all_of(host.begin(), host.end(),
                                      [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The directory of the request path: where a cookie without a Path attribute applies.
std::string default_path(std::string_view path) {
  if (path.empty() || path.front() != '/') return "/";
  const std::size_t last = path.rfind('/');
  if (last == 0) return "/";
  return std::string(path.substr(0, last));
}

}  // namespace

std::chrono::system_clock::time_point clock_time_from_seconds(long long seconds_since_epoch) {
  constexpr long long kLimit =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::duration::max())
          .count();
  return std::chrono::system_clock::time_point(
      std::chrono::seconds(std::clamp(seconds_since_epoch, -kLimit, kLimit)));
}

namespace {

std::optional<std::chrono::system_clock::time_point> parse_expires(std::string_view text) {
  const std::string copy(text);
  const time_t seconds = curl_getdate(copy.c_str(), nullptr);
  if (seconds == -1) return std::nullopt;
  return clock_time_from_seconds(seconds);
}

std::optional<long long> parse_max_age(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const bool negative = text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  long long value = 0;
  for (const char c : digits) {
    value = std::min(value * 10 + (c - '0'), 1'000'000'000'000LL);
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<CookieOrigin> cookie_origin(std::string_view url) {
  auto parts = parse_url(url);
  // A host name never holds an empty label (a leading dot, two dots in a row); a cookie kept for
  // one would carry the empty label into its domain.
  if (!parts || parts->host.empty() || parts->host.front() == '.' ||
      parts->host.find("..") != std::string::npos) {
    return std::nullopt;
  }
  return CookieOrigin{std::move(parts->scheme), std::move(parts->host), std::move(parts->path)};
}

bool domain_matches(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return !is_ip_address(host) && host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

bool path_matches(std::string_view request_path, std::string_view cookie_path) {
  if (request_path == cookie_path) return true;
  if (!request_path.starts_with(cookie_path)) return false;
  return cookie_path.ends_with('/') || request_path[cookie_path.size()] == '/';
}

bool cookie_applies(const Cookie& cookie, const CookieOrigin& origin) {
  const bool host_fits =
      cookie.host_only ? origin.host == cookie.domain : domain_matches(origin.host, cookie.domain);
  return host_fits && path_matches(origin.path, cookie.path) &&
         (!cookie.secure || origin.scheme == "https");
}

namespace {

// The attributes after a Set-Cookie value's name and value; one the rules do not know is passed
// over, and a later one of a name replaces an earlier one.
struct CookieAttributes {
  std::optional<std::chrono::system_clock::time_point> expires;
  std::optional<long long> max_age;
  std::string domain;  // lower case, without a leading dot; empty: none given
  std::optional<std::string> path;
  bool secure = false;
  bool http_only = false;
};

CookieAttributes read_attributes(std::string_view rest) {
  CookieAttributes attributes;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view attribute = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
    const std::size_t is = attribute.find('=');
    const std::string name = to_lower_ascii(trim_blanks(attribute.substr(0, is)));
    const std::string_view text =
        is == std::string_view::npos ? "" : trim_blanks(attribute.substr(is + 1));
    if (name == "expires") {
      if (auto parsed = parse_expires(text)) attributes.expires = parsed;
    } else if (name == "max-age") {
      if (auto parsed = parse_max_age(text)) attributes.max_age = parsed;
    } else if (name == "domain") {
      std::string_view bare = text;
      if (bare.starts_with('.')) bare.remove_prefix(1);
      if (!bare.empty()) attributes.domain = to_lower_ascii(bare);
    } else if (name == "path") {
      attributes.path =
          (text.empty() || text.front() != '/') ? std::nullopt : std::optional<std::string>(text);
    } else if (name == "secure") {
      attributes.secure = true;
    } else if (name == "httponly") {
      attributes.http_only = true;
    }
  }
  return attributes;
}

// Max-Age wins over Expires; a Max-Age of 0 or less has the cookie expired already.
std::optional<std::chrono::system_clock::time_point> expiry(
    const CookieAttributes& attributes, std::chrono::system_clock::time_point now) {
  if (!attributes.max_age) return attributes.expires;
  const long long room = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::time_point::max() - now)
                             .count();
  return *attributes.max_age <= 0 ? std::chrono::system_clock::time_point{}
                                  : now + std::chrono::seconds(std::min(*attributes.max_age, room));
}

// The cookie's domain: the origin's host alone without a Domain attribute, else the domain
// given, when the origin may set a cookie for it. False when it may not.
bool take_domain(Cookie& cookie, const CookieOrigin& origin, const std::string& domain) {
  if (domain.empty()) {
    cookie.host_only = true;
    cookie.domain = origin.host;
    return true;
  }
  // A single label ("com") is a public suffix: only the host of that very name may use it.
  const bool single_label = domain.find('.') == std::string::npos;
  // A domain with an empty label names no host.
  const bool empty_label = domain.front() == '.' || domain.find("..") != std::string::npos;
  if (empty_label || !domain_matches(origin.host, domain) ||
      (single_label && domain != origin.host)) {
    return false;
  }
  cookie.host_only = false;
  cookie.domain = domain;
  return true;
}

}  // namespace

std::optional<Cookie> parse_set_cookie(const CookieOrigin& origin, std::string_view value,
                                       std::chrono::system_clock::time_point now) {
  const std::size_t first_semicolon = value.find(';');
  const std::string_view pair = value.substr(0, first_semicolon);
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  Cookie cookie;
  cookie.name = trim_blanks(pair.substr(0, equals));
  cookie.value = trim_blanks(pair.substr(equals + 1));
  if (cookie.name.empty() || cookie.name.size() + cookie.value.size() > 4096) return std::nullopt;
  // A control character would end the Cookie header line it is sent in (RFC 6265 leaves such
  // cookies out).
  if (holds_control_character(cookie.name) || holds_control_character(cookie.value)) {
    return std::nullopt;
  }

  const CookieAttributes attributes = read_attributes(
      first_semicolon == std::string_view::npos ? "" : value.substr(first_semicolon + 1));
  cookie.secure = attributes.secure;
  cookie.http_only = attributes.http_only;
  cookie.expires = expiry(attributes, now);
  if (!take_domain(cookie, origin, attributes.domain)) return std::nullopt;
  cookie.path = attributes.path.value_or(default_path(origin.path));
  // Browsers keep a plain-http page from setting a cookie that only https may read.
  if (cookie.secure && origin.scheme != "https") return std::nullopt;
  return cookie;
}

}  // namespace tamberlo
