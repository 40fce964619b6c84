// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/hex_text.h"

namespace tamberlo {
namespace {

// The high nibble is written first, using the 16 digits the caller passes: 0xA7 gives "a7" or
// "A7".
void append_hex(std::string& text, unsigned char byte, const char (&digits)[17]) {
  text += digits[byte >> 4];
  text += digits[byte & 0x0F];
}

}  // namespace

std::string lowercase_hex(std::string_view bytes) {
  std::string text;
  // Exactly two characters per byte, so a single reservation covers the whole result.
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes)
    append_hex(text, static_cast<unsigned char>(byte), "0123456789abcdef");
  return text;
}

std::string percent_encode(std::string_view bytes, bool (*keep)(unsigned char byte)) {
  std::string text;
  // This reserves only the input size; each escaped byte takes three characters, so the string may
  // grow further.
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (keep(byte)) {
      text += c;
    } else {
      text += '%';
      // A refused space (0x20) becomes "%20".
      append_hex(text, byte, "0123456789ABCDEF");
    }
  }
  return text;
}

}  // namespace tamberlo
