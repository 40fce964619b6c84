// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamberlo {

// The parts of an absolute address, as libcurl's URL parser reads them; every component of the
// program that needs a host, a port or a path asks this one parser.
struct UrlParts {
  std::string scheme;  // lower case
  std::string host;    // lower case, without brackets' contents changed
  int port = 0;        // the named port, else the scheme's own (80, 443), else 0
  std::string path;    // "/" when the address has none; no query, no fragment
  std::string query;   // without its "?"; empty when none
};

// nullopt when the address cannot be read. An address without a scheme is read as http; other
// schemes than http and https are read too (the caller decides whether it goes there).
std::optional<UrlParts> parse_url(std::string_view url);

// The host an address names, lower-cased; empty when it names none.
std::string host_of(std::string_view url);

// The address as libcurl takes it: "http://" in front when no scheme is named, and spaces,
// control bytes and bytes of double-byte characters percent-encoded.
std::string wire_url(std::string_view url);
// Spaces, control bytes and bytes of double-byte characters percent-encoded, the rest as is.
std::string escape_unsafe_bytes(std::string_view url);

}  // namespace tamberlo
