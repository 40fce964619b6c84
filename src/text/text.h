// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamberlo {

// GBK (code page 936) bytes; never holds a zero byte. Positions are 0-based byte offsets.
using Text = std::string;
// Raw bytes with their own length (answer bodies, files).
using Bytes = std::string;

// "#引号" in GBK: inside a marker it stands for one double quote, so callers can name quoted
// values.
inline constexpr std::string_view kQuoteMarker = "#\xD2\xFD\xBA\xC5";

// What the searches return when there is no match.
inline constexpr std::size_t kNotFound = std::string_view::npos;

// Plain text search over whole GBK characters: a match is only tried at the first byte of a
// character. Returns the byte offset of the first match at or after `from`, or kNotFound.
// Case folding touches A-Z only. An empty needle is found at offset 0 whenever a byte remains at
// or after `from`.
std::size_t find_text(std::string_view source, std::string_view needle, std::size_t from = 0,
                      bool ignore_case = false);
bool contains_text(std::string_view source, std::string_view needle, bool ignore_case = false);

// Replaces every occurrence found by the same walk; the walk goes on after each replaced
// occurrence, so the inserted text is never searched again. An empty `from` changes nothing.
Text replace_text(std::string_view source, std::string_view from, std::string_view to,
                  bool ignore_case = false);

// The text strictly between the first start marker (searched from the byte offset `from`) and
// the next end marker after it, or the empty text. kQuoteMarker inside either marker stands for a
// double quote; the source is searched unchanged.
Text text_between(std::string_view source, std::string_view start_marker,
                  std::string_view end_marker, std::size_t from = 0, bool ignore_case = false);

// Every value between the markers, trimmed, in order; a blank value is kept as an empty one
// rather than ending the collection. The next search starts at the end marker just found, so one
// marker can close a value and open the next. Searches walk whole GBK characters and fold A-Z
// onto a-z. Empty markers find nothing.
std::vector<Text> every_text_between(std::string_view source, std::string_view start_marker,
                                     std::string_view end_marker);

// ASCII space and the full-width space (GBK A1 A1) at both ends; tab, CR and LF stay.
Text trim_text(std::string_view text);
// Every ASCII space and every full-width space.
Text remove_spaces(std::string_view text);
// An empty text gives no pieces; each separator ends a piece (so leading or doubled separators
// give empty pieces); what follows the last separator is a piece only when not empty.
// An empty separator gives the whole text as the one piece.
std::vector<Text> split_text(std::string_view text, std::string_view separator);

// Decimal number at the start: leading blanks and one sign allowed, stops at the first other
// character, no digits gives 0, saturates at the int limits instead of overflowing.
int leading_integer(std::string_view text);

// A-Z to a-z, stepping over double-byte characters so their second bytes stay untouched.
Text to_lower_ascii(std::string_view text);

}  // namespace tamberlo
