// SPDX-License-Identifier: GPL-3.0-or-later
// Netscape cookies.txt, the format curl, wget and browser export tools share.
#include <charconv>
#include <cstdio>
#include <vector>

#include "files/bounded_read.h"
#include "http/cookie_limits.h"
#include "http/cookie_rules.h"
#include "http/cookie_store.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

std::vector<std::string_view> tab_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return fields;
}

// One cookie line, or nullopt for comments, blank and malformed lines.
std::optional<Cookie> parse_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  Cookie cookie;
  if (line.starts_with(kHttpOnlyPrefix)) {
    cookie.http_only = true;
    line.remove_prefix(kHttpOnlyPrefix.size());
  } else if (line.empty() || line.front() == '#') {
    return std::nullopt;
  }
  std::vector<std::string_view> fields = tab_fields(line);
  if (fields.size() == 6) fields.emplace_back();  // an empty value loses its tab in some writers
  if (fields.size() != 7 || fields[0].empty() || fields[5].empty()) return std::nullopt;
  long long seconds = 0;
  const auto [end, error] =
      std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), seconds);
  if (error != std::errc{} || end != fields[4].data() + fields[4].size()) return std::nullopt;

  std::string_view domain = fields[0];
  if (domain.starts_with('.')) domain.remove_prefix(1);
  // "." or ".." names no host; kept, either would be saved as a line with an empty domain.
  if (domain.empty() || domain.starts_with('.')) return std::nullopt;
  cookie.domain = std::string(domain);
  cookie.host_only = fields[1] != "TRUE";
  cookie.path = std::string(fields[2]);
  cookie.secure = fields[3] == "TRUE";
  if (seconds != 0) {
    cookie.expires = clock_time_from_seconds(seconds);
  }
  cookie.name = std::string(fields[5]);
  cookie.value = std::string(fields[6]);
  return cookie;
}

// Only a regular file: a FIFO would wait for a writer and a device would never end. A link the
// user made to the file is followed.
Outcome<std::string> read_cookie_file(const std::string& path) {
  ReadOutcome<std::string> read =
      read_plain_file(path_from_utf8(path), kMaxCookieFileBytes, FileLinks::follow);
  if (read) return std::move(read).value();
  switch (read.kind()) {
    case ReadFailure::too_large:
      return failure("the cookie file " + path + " is larger than 16 MB");
    case ReadFailure::not_regular:
      return failure("the cookie file " + path + " is no regular file");
    case ReadFailure::missing:
      return failure("cannot read " + path + ": no such file");
    case ReadFailure::failed:
      break;
  }
  return failure("cannot read " + path + ": " + read.reason());
}

}  // namespace

Outcome<void> CookieStore::load_netscape(const std::string& path) {
  const Outcome<std::string> content = read_cookie_file(path);
  if (!content) return content.failure();
  std::string_view rest = *content;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (auto cookie = parse_line(rest.substr(0, end))) set(*cookie);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return {};
}

}  // namespace tamberlo
