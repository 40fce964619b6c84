// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/request_forms.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "http/url.h"
#include "http/url_text.h"

namespace tamberlo {
namespace {

using std::chrono::milliseconds;

// The library's own limits apply where the caller sets none; these keep a stalled server from
// holding a request for ever.
constexpr milliseconds kInternetConnectTimeout{60000};
constexpr milliseconds kInternetIdleTimeout{60000};
constexpr long long kObjectTimeoutMs = 15000;

// A caller's line of the same name suppresses a default; the test is a plain byte search over
// the whole block, so "x-referer:" counts as "Referer:" but "content-type:" does not count.
void append_unless_present(Text& block, std::string_view name, std::string_view line) {
  if (contains_text(block, name)) return;
  block += "\r\n";
  block += line;
}

// The value of the caller's first "User-Agent:" (any case), up to the end of its line.
Text agent_for(const Text& headers, const HeaderDefaults& defaults) {
  const std::size_t at = find_text(headers, "User-Agent:", 0, true);
  if (at == kNotFound) return defaults.agent;
  const std::size_t value_at = at + std::string_view("User-Agent:").size();
  const std::size_t line_end = find_text(headers, "\r\n", value_at);
  const std::size_t length = line_end == kNotFound ? Text::npos : line_end - value_at;
  return trim_text(std::string_view(headers).substr(value_at, length));
}

// A host that could name a machine: letters, digits, dots, hyphens and underscores.
bool plausible_host(const Text& host) {
  if (host.empty()) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
  });
}

// The completed block as the library sends it: empty lines and lines without a name are left
// out, and the agent travels once, as the connection's agent, whatever the block spells.
std::vector<std::string> internet_lines(const Text& completed) {
  std::vector<std::string> lines;
  for (Text& line : split_text(completed, "\r\n")) {
    const Text name = header_name(line);
    if (name.empty() || to_lower_ascii(name) == "user-agent") continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

struct NamedHeader {
  Text name;
  Text value;
};

// The request object sets headers by name: a later one of the same name (any case) replaces the
// earlier value, so one name goes out once. A piece without a name cannot be set.
void set_header(std::vector<NamedHeader>& headers, Text name, Text value) {
  if (name.empty()) return;
  const Text key = to_lower_ascii(name);
  const auto same = std::find_if(headers.begin(), headers.end(), [&](const NamedHeader& header) {
    return to_lower_ascii(header.name) == key;
  });
  if (same != headers.end()) {
    same->value = std::move(value);
  } else {
    headers.push_back({std::move(name), std::move(value)});
  }
}

std::vector<std::string> object_lines(const std::vector<NamedHeader>& headers) {
  std::vector<std::string> lines;
  for (const NamedHeader& header : headers) {
    // "Name;" is libcurl's spelling of a header sent with an empty value.
    lines.push_back(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
  }
  return lines;
}

}  // namespace

Text complete_headers(const Text& headers, const Text& url, HeaderForm form, const Text& cookies,
                      const HeaderDefaults& defaults) {
  Text block = headers;
  if (block.empty()) {
    block = "Accept: */*";
  } else {
    append_unless_present(block, "Accept:", "Accept: */*");
  }
  if (defaults.refer_to_own_address) append_unless_present(block, "Referer:", "Referer: " + url);
  append_unless_present(block, "Accept-Language:", "Accept-Language: " + defaults.language);
  if (form == HeaderForm::object) {
    append_unless_present(block, "User-Agent:", "User-Agent: " + defaults.agent);
  }
  append_unless_present(block, "Content-Type:", "Content-Type: application/x-www-form-urlencoded");
  if (form == HeaderForm::internet && !cookies.empty()) block += "\r\nCookie: " + cookies;
  return block;
}

Text header_name(std::string_view line) {
  const std::size_t colon = find_text(line, ":");
  if (colon == kNotFound) return {};
  return trim_text(line.substr(0, colon));
}

Text header_value(std::string_view line) {
  const std::size_t colon = find_text(line, ":");
  if (colon == kNotFound) return {};
  return trim_text(line.substr(colon + 1));
}

std::optional<FormedRequest> internet_form(const Text& url, HttpMethod method, const Text& headers,
                                           const Bytes& body,
                                           const std::optional<Text>& cookie_text,
                                           const HeaderDefaults& defaults) {
  const bool secure = to_lower_ascii(std::string_view(url).substr(0, 5)) == "https";
  const Text host = url_host(url, false);
  const int port = url_port(url);
  if (!plausible_host(host) || port < 1 || port > 65535) return std::nullopt;

  FormedRequest formed;
  HttpRequest& request = formed.request;
  request.url = (secure ? "https://" : "http://") + host + ":" + std::to_string(port) +
                escape_unsafe_bytes(url_path(url));
  request.method = method;
  request.user_agent = agent_for(headers, defaults);
  request.connect_timeout = kInternetConnectTimeout;
  request.idle_timeout = kInternetIdleTimeout;
  request.cookies = cookie_text ? CookiePolicy::own_lines_only : CookiePolicy::per_address;
  formed.completed_headers =
      complete_headers(headers, url, HeaderForm::internet, cookie_text.value_or(Text{}), defaults);
  request.header_lines = internet_lines(formed.completed_headers);
  if (method != HttpMethod::get) request.body = body;
  return formed;
}

FormedRequest object_form(const Text& url, HttpMethod method, const Text& headers,
                          const Bytes& body, const Text& cookie_text,
                          const HeaderDefaults& defaults, int timeout_s) {
  FormedRequest formed;
  HttpRequest& request = formed.request;
  request.url = wire_url(url);
  request.method = method;
  if (timeout_s != -1) {
    const milliseconds limit{timeout_s >= 1 ? timeout_s * 1000LL : kObjectTimeoutMs};
    request.connect_timeout = limit;
    request.idle_timeout = limit;
  }
  formed.completed_headers = complete_headers(headers, url, HeaderForm::object, Text{}, defaults);
  std::vector<NamedHeader> named;
  if (!cookie_text.empty()) set_header(named, "Cookie", cookie_text);
  for (const Text& piece : split_text(formed.completed_headers, "\r\n")) {
    if (!piece.empty()) set_header(named, header_name(piece), header_value(piece));
  }
  request.header_lines = object_lines(named);
  if (!body.empty()) request.body = body;
  return formed;
}

HttpRequest internet_get(const Text& url, const HeaderDefaults& defaults, const Text& headers) {
  auto formed = internet_form(url, HttpMethod::get, headers, Bytes{}, std::nullopt, defaults);
  // An address no connection could be opened to fails as a bad address, with nothing sent.
  return formed ? std::move(formed->request) : HttpRequest{};
}

HttpRequest object_get(const Text& url, const HeaderDefaults& defaults) {
  return object_form(url, HttpMethod::get, Text{}, Bytes{}, Text{}, defaults).request;
}

}  // namespace tamberlo
