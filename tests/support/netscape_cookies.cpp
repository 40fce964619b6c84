// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/netscape_cookies.h"

#include <chrono>
#include <sstream>

namespace tamberlo::test {
namespace {

std::string file_line(const Cookie& cookie) {
  std::ostringstream line;
  if (cookie.http_only) line << "#HttpOnly_";
  line << (cookie.host_only ? "" : ".") << cookie.domain << '\t'
       << (cookie.host_only ? "FALSE" : "TRUE") << '\t' << cookie.path << '\t'
       << (cookie.secure ? "TRUE" : "FALSE") << '\t'
       << (cookie.expires ? std::chrono::duration_cast<std::chrono::seconds>(
                                cookie.expires->time_since_epoch())
                                .count()
                          : 0)
       << '\t' << cookie.name << '\t' << cookie.value << '\n';
  return line.str();
}

}  // namespace

std::string netscape_cookie_file(CookieStore& store) {
  std::string text = "# Netscape HTTP Cookie File\n";
  for (const Cookie& cookie : store.all()) text += file_line(cookie);
  return text;
}

}  // namespace tamberlo::test
