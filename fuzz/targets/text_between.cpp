// SPDX-License-Identifier: GPL-3.0-or-later
// text_between with source, markers, start offset and case folding all from the input, checked
// against find_text, which it is defined by.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "text/text.h"

using namespace tamberlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const unsigned char flags = input.flags();
  const bool ignore_case = (flags & 0x80) != 0;
  const std::size_t from = flags & 0x7F;
  const std::string_view start_marker = input.part();
  const std::string_view end_marker = input.part();
  const std::string_view source = input.part();

  const Text found = text_between(source, start_marker, end_marker, from, ignore_case);
  FUZZ_CHECK(source.find(found) != std::string_view::npos);

  // The same by hand: the first start marker, then the next end marker after it.
  const Text start = replace_text(start_marker, kQuoteMarker, "\"");
  const Text end = replace_text(end_marker, kQuoteMarker, "\"");
  Text expected;
  const std::size_t s = find_text(source, start, from, ignore_case);
  if (s != kNotFound) {
    const std::size_t value_begin = s + start.size();
    const std::size_t e = find_text(source, end, value_begin, ignore_case);
    if (e != kNotFound && e > value_begin)
      expected = Text(source.substr(value_begin, e - value_begin));
  }
  FUZZ_CHECK(found == expected);
  return 0;
}
