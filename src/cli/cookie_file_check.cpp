// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cookie_file_check.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "cli/named_file.h"
#include "http/cookie_limits.h"

namespace tamberlo::cli {

namespace {

// A line with this prefix is a cookie marked HTTP-only, not a comment: the prefix is cut off and
// the rest is checked like any other cookie line.
constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

// Domain, subdomains flag, path, secure flag, expiry, name, value.
constexpr std::size_t kFields = 7;

// Returns empty for a good cookie line, a comment or a blank line, and otherwise a short message.
// The trailing CR is dropped so that CRLF files read like LF ones.
std::string line_problem(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (line.starts_with(kHttpOnlyPrefix)) {
    line.remove_prefix(kHttpOnlyPrefix.size());
  } else if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') {
    return {};
  }
  std::vector<std::string_view> fields;
  // Splitting at each tab keeps empty fields. For example, "a.b\tTRUE\t/\tFALSE\t0\tid" gives 6
  // fields and passes as a cookie with an empty value.
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) {
      break;
    }
    line.remove_prefix(tab + 1);
  }
  // Some writers drop the tab before an empty value.
  if (fields.size() != kFields && fields.size() != kFields - 1) {
    return "expected 7 fields separated by tabs, found " + std::to_string(fields.size());
  }
  if (fields[0].empty()) {
    return "the domain is empty";
  }
  if (fields[5].empty()) {
    return "the cookie name is empty";
  }
  // from_chars refuses an empty field and a value beyond long long. The end test refuses trailing
  // text such as "12abc". A leading minus is read as a negative number.
  long long seconds = 0;
  const auto [end, error] =
      std::from_chars(fields[4].data(), fields[4].data() + fields[4].size(), seconds);
  if (fields[4].empty() || error != std::errc() || end != fields[4].data() + fields[4].size()) {
    return "the expiry \"" + std::string(fields[4]) + "\" is not a number of seconds";
  }
  return {};
}

}  // namespace

Outcome<void> check_cookie_file(const std::string& path) {
  // Read whole it would take the memory of a photo album; a login's cookies are a few KB.
  const Outcome<std::string> content = read_named_file(
      path, kMaxCookieFileBytes,
      "the file is larger than 16 MB, far more than a browser's cookies.txt; export only the "
      "album service's cookies");
  if (!content) return content.failure();
  std::string_view rest = *content;
  // Lines count from 1. A last line without a newline is still checked, and a final newline adds
  // no empty line because the loop ends when nothing is left.
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    if (const std::string problem = line_problem(rest.substr(0, end)); !problem.empty()) {
      return failure("line " + std::to_string(number) + ": " + problem);
    }
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return {};
}

}  // namespace tamberlo::cli
