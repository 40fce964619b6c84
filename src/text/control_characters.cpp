// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/control_characters.h"

#include <algorithm>

namespace tamberlo {
namespace {

// Only the C0 bytes and DEL count; bytes at or above 0x80 never match, so the longer characters of
// GBK and UTF-8 pass unchanged.
constexpr char kReplacement = '?';

bool control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

Text replace_control_characters(std::string_view text, LineBreaks line_breaks) {
  Text shown(text);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const char c = shown[i];
    if (!control_byte(c)) continue;
    if (line_breaks == LineBreaks::kept) {
      // A CR counts as a line end only when an LF follows it: "a\r\nb" stays as it is, while
      // "a\rb" becomes "a?b".
      const bool line_end =
          c == '\n' || (c == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n');
      if (line_end || c == '\t') continue;
    }
    shown[i] = kReplacement;
  }
  return shown;
}

bool holds_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // The tab is the only control byte let through here; CR and LF count, unlike in
    // replace_control_characters with kept line breaks.
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
  });
}

}  // namespace tamberlo
