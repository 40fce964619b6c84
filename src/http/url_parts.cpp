// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "http/url_text.h"

namespace tamberlo {

Text url_host(std::string_view url, bool keep_port) {
  Text address = to_lower_ascii(url);
  // The appended "/" gives text_between a closing mark even for a bare host such as "a.b".
  if (address.empty() || address.back() != '/') address += '/';
  std::string_view marker = "https://";
  if (address.rfind("https://", 0) != 0) {
    marker = "http://";
    if (!contains_text(address, marker)) address.insert(0, marker);
  }
  Text host = text_between(address, marker, "/");
  if (!keep_port) {
    const std::size_t colon = find_text(host, ":");
    if (colon != kNotFound) host.resize(colon);
  }
  return host;
}

int url_port(std::string_view url) {
  const Text host = url_host(url, true);
  // The last ":" of the host splits off the port; without one, "https" at the start gives 443.
  const std::size_t colon = host.rfind(':');
  if (colon == Text::npos) return to_lower_ascii(url.substr(0, 5)) == "https" ? 443 : 80;
  return leading_integer(std::string_view(host).substr(colon + 1));
}

Text url_path(std::string_view url) {
  const std::size_t at = find_text(url, url_host(url, false), 0, true);
  // The path starts at the first "/" after the host's text; with none, it is "/".
  const std::size_t slash = find_text(url, "/", at == kNotFound ? 0 : at);
  if (slash == kNotFound) return "/";
  return Text(url.substr(slash));
}

}  // namespace tamberlo
