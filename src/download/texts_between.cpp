// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/texts_between.h"

namespace tamberlo {

// Positions are 1-based, as the substr call taking value_begin - 1 shows, and find_text gives -1
// when the marker is absent.
int texts_between(std::string_view source, std::string_view start_marker,
                  std::string_view end_marker, std::vector<Text>& results, bool case_sensitive,
                  int max_length, std::string_view prefix, std::string_view suffix,
                  bool keep_start_marker, bool keep_end_marker, int start_position) {
  results.clear();
  const bool ignore_case = !case_sensitive;
  const int source_size = static_cast<int>(source.size());
  // A start_position of 0 or below is read as 1, the start of source.
  int position = start_position < 1 ? 1 : start_position;
  // An empty end marker closes every value at once, and an empty value ends the scan.
  if (end_marker.empty()) return 0;
  while (position <= source_size) {
    // With an empty start marker the value begins right at the current position.
    const int start =
        start_marker.empty() ? position : find_text(source, start_marker, position, ignore_case);
    if (start == -1) break;
    const int value_begin = start + static_cast<int>(start_marker.size());
    const int end = find_text(source, end_marker, value_begin, ignore_case);
    if (end == -1) break;
    const Text value = trim_text(source.substr(static_cast<std::size_t>(value_begin - 1),
                                               static_cast<std::size_t>(end - value_begin)));
    if (value.empty()) break;
    // The limit is checked on the trimmed value, in bytes. A value that is too long is skipped,
    // but the scan goes on past it.
    if (max_length <= 0 || static_cast<int>(value.size()) <= max_length) {
      Text collected;
      if (keep_start_marker) collected.append(start_marker);
      // The order is start marker, prefix, value, suffix, end marker. For example, prefix "<" and
      // suffix ">" around "x" give "<x>".
      collected.append(prefix).append(value).append(suffix);
      if (keep_end_marker) collected.append(end_marker);
      results.push_back(std::move(collected));
    }
    // Each pass moves forward. end is at least value_begin, which lies past start when the start
    // marker is non-empty. With an empty start marker, an end found at position gives an empty
    // value, and that stops the loop.
    position = end;
  }
  return static_cast<int>(results.size());
}

std::vector<Text> every_text_between(std::string_view source, std::string_view start_marker,
                                     std::string_view end_marker) {
  std::vector<Text> results;
  // An empty marker yields no values instead of scanning.
  if (start_marker.empty() || end_marker.empty()) return results;
  const int source_size = static_cast<int>(source.size());
  int position = 1;
  while (position <= source_size) {
    // The last argument is the same fold-case flag that texts_between passes, so these markers
    // also match with A-Z folded onto a-z.
    const int start = find_text(source, start_marker, position, true);
    if (start == -1) break;
    const int value_begin = start + static_cast<int>(start_marker.size());
    const int end = find_text(source, end_marker, value_begin, true);
    if (end == -1) break;
    results.push_back(trim_text(source.substr(static_cast<std::size_t>(value_begin - 1),
                                              static_cast<std::size_t>(end - value_begin))));
    // The non-empty start marker guarantees progress. For example, "[x][]" with markers "[" and
    // "]" gives "x", then "".
    position = end;
  }
  return results;
}

}  // namespace tamberlo
