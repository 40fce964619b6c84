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
constexpr milliseconds kObjectTimeout{15000};

enum class HeaderForm { internet, object };

// A caller's line of the same name suppresses a default; the test is a plain byte search over
// the whole block, so "x-referer:" counts as "Referer:" but "content-type:" does not count.
void append_unless_present(Text& block, std::string_view name, std::string_view line) {
  if (contains_text(block, name)) return;
  block += "\r\n";
  block += line;
}

// The caller's header block with the default lines it lacks appended; the object form adds the
// default agent line, which the internet form sends as the connection's agent instead.
Text complete_headers(const Text& headers, const Text& url, HeaderForm form,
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
  return block;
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

HttpRequest internet_get(const Text& url, const HeaderDefaults& defaults, const Text& headers) {
  const bool secure = to_lower_ascii(std::string_view(url).substr(0, 5)) == "https";
  const Text host = url_host(url, false);
  const int port = url_port(url);
  // An address no connection could be opened to fails as a bad address, with nothing sent.
  if (!plausible_host(host) || port < 1 || port > 65535) return HttpRequest{};

  HttpRequest request;
  request.url = (secure ? "https://" : "http://") + host + ":" + std::to_string(port) +
                escape_unsafe_bytes(url_path(url));
  request.user_agent = agent_for(headers, defaults);
  request.connect_timeout = kInternetConnectTimeout;
  request.idle_timeout = kInternetIdleTimeout;
  request.cookies = CookiePolicy::per_address;
  request.header_lines =
      internet_lines(complete_headers(headers, url, HeaderForm::internet, defaults));
  return request;
}

HttpRequest object_get(const Text& url, const HeaderDefaults& defaults) {
  HttpRequest request;
  request.url = wire_url(url);
  request.connect_timeout = kObjectTimeout;
  request.idle_timeout = kObjectTimeout;
  std::vector<NamedHeader> named;
  for (const Text& piece :
       split_text(complete_headers(Text{}, url, HeaderForm::object, defaults), "\r\n")) {
    if (!piece.empty()) set_header(named, header_name(piece), header_value(piece));
  }
  request.header_lines = object_lines(named);
  return request;
}

}  // namespace tamberlo
