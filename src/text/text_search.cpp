// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstddef>

#include "text/text.h"

namespace tamberlo {
namespace {

// A byte with the high bit set begins a double-byte GBK character.
std::size_t character_length(char lead) {
  // Callers step by this from a character start, so the second byte of a double-byte character is
  // never tried as the start of a match.
  return (static_cast<unsigned char>(lead) & 0x80) != 0 ? 2 : 1;
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// There is no bounds check here: every caller first makes sure that at + needle.size() fits in
// source.
bool matches_at(std::string_view source, std::size_t at, std::string_view needle,
                bool ignore_case) {
  for (std::size_t k = 0; k < needle.size(); ++k) {
    const char a = source[at + k];
    const char b = needle[k];
    if (ignore_case ? fold(a) != fold(b) : a != b) return false;
  }
  return true;
}

}  // namespace

std::size_t find_text(std::string_view source, std::string_view needle, std::size_t from,
                      bool ignore_case) {
  if (from >= source.size()) return kNotFound;
  // An empty needle gives 0, whatever from is, once from lies inside the source.
  if (needle.empty()) return 0;
  // The loop stops once the needle no longer fits, and it steps two bytes at a lead byte: in the
  // bytes B0 41 42, a search for "AB" (41 42) is never tried at offset 1, so it finds nothing.
  for (std::size_t i = from; i + needle.size() <= source.size(); i += character_length(source[i])) {
    if (matches_at(source, i, needle, ignore_case)) return i;
  }
  return kNotFound;
}

bool contains_text(std::string_view source, std::string_view needle, bool ignore_case) {
  return find_text(source, needle, 0, ignore_case) != kNotFound;
}

Text replace_text(std::string_view source, std::string_view from, std::string_view to,
                  bool ignore_case) {
  if (from.empty()) return Text(source);
  Text result;
  result.reserve(source.size());
  std::size_t i = 0;
  while (i < source.size()) {
    // A match is taken first and skipped whole, so replacing "aa" with "x" in "aaa" gives "xa".
    if (i + from.size() <= source.size() && matches_at(source, i, from, ignore_case)) {
      result.append(to);
      i += from.size();
      continue;
    }
    // The step is clamped so that a lead byte in the last position is copied alone instead of
    // reading past the end.
    const std::size_t step = std::min(character_length(source[i]), source.size() - i);
    result.append(source.substr(i, step));
    i += step;
  }
  return result;
}

Text text_between(std::string_view source, std::string_view start_marker,
                  std::string_view end_marker, std::size_t from, bool ignore_case) {
  // Only the markers have kQuoteMarker turned into a double quote; the source is searched as it
  // is.
  const Text start = replace_text(start_marker, kQuoteMarker, "\"");
  const Text end = replace_text(end_marker, kQuoteMarker, "\"");
  const std::size_t found = find_text(source, start, from, ignore_case);
  if (found == kNotFound) return {};
  const std::size_t value_begin = found + start.size();
  const std::size_t e = find_text(source, end, value_begin, ignore_case);
  // An empty end marker is "found" at offset 0, before the value: that is the empty text as well.
  if (e == kNotFound || e <= value_begin) return {};
  // Example: in "x<b>c</b>" with the markers "<b>" and "</b>", the start is at 1, the value begins
  // at 4 and the end is at 5, giving "c".
  return Text(source.substr(value_begin, e - value_begin));
}

std::vector<Text> every_text_between(std::string_view source, std::string_view start_marker,
                                     std::string_view end_marker) {
  std::vector<Text> results;
  // Both markers must be non-empty, which also keeps the loop moving: each round's end lies beyond
  // the previous one.
  if (start_marker.empty() || end_marker.empty()) return results;
  std::size_t position = 0;
  while (position < source.size()) {
    const std::size_t start = find_text(source, start_marker, position, true);
    if (start == kNotFound) break;
    const std::size_t value_begin = start + start_marker.size();
    const std::size_t end = find_text(source, end_marker, value_begin, true);
    if (end == kNotFound) break;
    results.push_back(trim_text(source.substr(value_begin, end - value_begin)));
    // Searching again from the end marker lets one comma close a value and open the next: with ","
    // as both markers, "a,b,c," gives "b" and "c".
    position = end;
  }
  return results;
}

}  // namespace tamberlo
