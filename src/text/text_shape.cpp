// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <climits>
#include <cstddef>

#include "text/text.h"

namespace tamberlo {
namespace {

// The length is clamped to the bytes left, so a lead byte at the very end counts as one byte and
// no step runs past the text.
std::size_t character_length(std::string_view text, std::size_t at) {
  const std::size_t length = (static_cast<unsigned char>(text[at]) & 0x80) != 0 ? 2 : 1;
  return std::min(length, text.size() - at);
}

// Length of the blank character at `at`: 1 for an ASCII space, 2 for the full-width space, else 0.
std::size_t blank_length(std::string_view text, std::size_t at) {
  if (text[at] == ' ') return 1;
  if (text.substr(at, 2) == "\xA1\xA1") return 2;
  return 0;
}

}  // namespace

Text trim_text(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t blank = blank_length(text, begin);
    if (blank == 0) break;
    begin += blank;
  }
  // Walk forward rather than backward: only a walk from the start knows where characters begin,
  // so a trail byte A1 followed by a lone A1 is never mistaken for a full-width space.
  std::size_t end = begin;
  // end only moves past non-blank characters, so blanks between words stay and trailing blanks
  // fall outside: "  ab" followed by a full-width space gives begin 2, end 4 and "ab".
  for (std::size_t i = begin; i < text.size();) {
    const std::size_t blank = blank_length(text, i);
    if (blank != 0) {
      i += blank;
      continue;
    }
    i += character_length(text, i);
    end = i;
  }
  return Text(text.substr(begin, end - begin));
}

Text remove_spaces(std::string_view text) {
  Text result;
  result.reserve(text.size());
  // This is the same walk as in trim_text, but every blank anywhere is dropped and every other
  // character is copied whole.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t blank = blank_length(text, i);
    if (blank != 0) {
      i += blank;
      continue;
    }
    const std::size_t step = character_length(text, i);
    result.append(text.substr(i, step));
    i += step;
  }
  return result;
}

std::vector<Text> split_text(std::string_view text, std::string_view separator) {
  std::vector<Text> pieces;
  // Example: "a,,b," split on "," gives "a", "" and "b"; nothing follows the last comma, so there
  // is no fourth piece.
  if (text.empty()) return pieces;
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t position = 0;
  while (true) {
    // find_text returns kNotFound once position reaches the end, which ends the loop after a
    // trailing separator.
    const std::size_t found = find_text(text, separator, position);
    if (found == kNotFound) break;
    pieces.emplace_back(text.substr(position, found - position));
    position = found + separator.size();
  }
  if (position < text.size()) pieces.emplace_back(text.substr(position));
  return pieces;
}

int leading_integer(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' ||
                             text[i] == '\n' || text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at INT_MAX + 1 keeps the long long from overflowing on long digit runs and still
    // lets a minus sign reach INT_MIN, while the unsigned value INT_MAX + 1 gives INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  // value is at most INT_MAX + 1 here; only that one value takes the INT_MIN branch, and every
  // other value fits in int before it is negated.
  if (negative) return value > INT_MAX ? INT_MIN : -static_cast<int>(value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

Text to_lower_ascii(std::string_view text) {
  Text result(text);
  for (std::size_t i = 0; i < result.size();) {
    // A lead byte steps two, so its trail byte, which can lie in the A-Z range, is never lowered.
    const std::size_t step = character_length(result, i);
    if (step == 1 && result[i] >= 'A' && result[i] <= 'Z') {
      result[i] = static_cast<char>(result[i] - 'A' + 'a');
    }
    i += step;
  }
  return result;
}

}  // namespace tamberlo
