// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/page_text.h"

#include "text/hex_text.h"

namespace tamberlo::pages {

// Reserves an eighth more than the input for the references; "a&b" grows from 3 to 7 bytes, so a
// text full of & or < will still reallocate.
std::string html_text(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  for (const char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // The cast makes bytes 0x80 and up count as large, so multibyte UTF-8 passes through
        // untouched; only 0x00-0x1F other than tab and line feed, and 0x7F, are dropped.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7f) break;
        out += c;
    }
  }
  return out;
}

std::string url_segment(std::string_view utf8) {
  // The predicate names the bytes left as they are; every other byte is written as %XX.
  return percent_encode(utf8, [](unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
  });
}

}  // namespace tamberlo::pages
