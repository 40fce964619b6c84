// SPDX-License-Identifier: GPL-3.0-or-later
#include "service_addresses.h"

#include <cctype>

namespace tamberlo {

// Letters, digits and the three marks pass through; every other byte becomes a percent escape of
// two upper-case hex digits.
std::string encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // std::isalnum needs a value in unsigned char range, and a plain char above 127 may be
    // negative.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.') {
      out += c;
    } else {
      out += '%';
      // The two halves of the byte index the table, so a space (0x20) becomes "%20".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string set_cookie_url(std::string_view host, std::string_view cookie) {
  return std::string(host) +
         "/_test/headers?line=" + encoded("Set-Cookie: " + std::string(cookie));
}

}  // namespace tamberlo
