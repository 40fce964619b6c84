// SPDX-License-Identifier: GPL-3.0-or-later
// texts_between with every option from the input.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "download/texts_between.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "text/text.h"

using namespace tamberlo;

// Flag bits 0x01 to 0x10 each turn on one option, and the later parts of the input shift with
// them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const unsigned char flags = input.flags();
  const bool case_sensitive = (flags & 0x01) != 0;
  const bool keep_start_marker = (flags & 0x02) != 0;
  const bool keep_end_marker = (flags & 0x04) != 0;
  const bool decorate = (flags & 0x08) != 0;
  // A second flags byte is read only when bit 0x10 is set, giving 0 to 31. A limit of 0 counts as
  // no limit in the check on each value below.
  const int max_length = (flags & 0x10) != 0 ? input.flags() % 32 : 0;
  // A signed byte divided by 4 gives -32 to 31, so negative start positions are exercised too.
  const int start_position = static_cast<signed char>(input.flags()) / 4;
  const std::string_view start_marker = input.part();
  const std::string_view end_marker = input.part();
  // Without the decorate bit no parts are spent on prefix and suffix, so source is the third part
  // instead of the fifth.
  const std::string_view prefix = decorate ? input.part() : std::string_view();
  const std::string_view suffix = decorate ? input.part() : std::string_view();
  const std::string_view source = input.part();

  // The check just below must hold with this entry present, so texts_between may leave no
  // uncounted entry in results.
  std::vector<Text> results{"left over from before"};
  const int count = texts_between(source, start_marker, end_marker, results, case_sensitive,
                                  max_length, prefix, suffix, keep_start_marker, keep_end_marker,
                                  start_position);
  FUZZ_CHECK(count == static_cast<int>(results.size()));

  // Each result is expected as head, value, tail. For example, a kept start marker "<b>" and
  // prefix "[" give head "<b>[".
  const Text head = Text(keep_start_marker ? start_marker : "") + Text(prefix);
  const Text tail = Text(suffix) + Text(keep_end_marker ? end_marker : "");
  for (const Text& collected : results) {
    const std::string_view whole = collected;
    FUZZ_CHECK(whole.size() > head.size() + tail.size());  // the value itself is never empty
    FUZZ_CHECK(whole.starts_with(head) && whole.ends_with(tail));
    // The check above makes the size large enough that this subtraction cannot wrap, and leaves a
    // non-empty value.
    const Text value = collected.substr(head.size(), collected.size() - head.size() - tail.size());
    // Trimmed as trim_text walks (a blank byte after a lead byte belongs to its character).
    FUZZ_CHECK(trim_text(value) == value);
    // The limit bounds the value alone, never the markers, prefix or suffix around it.
    FUZZ_CHECK(max_length <= 0 || static_cast<int>(value.size()) <= max_length);
    // The value must appear byte for byte in source.
    FUZZ_CHECK(source.find(value) != std::string_view::npos);
  }
  return 0;
}
