// SPDX-License-Identifier: GPL-3.0-or-later
// every_text_between with markers and source from the input.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "text/text.h"

using namespace tamberlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string_view start_marker = input.part();
  const std::string_view end_marker = input.part();
  const std::string_view source = input.part();

  const std::vector<Text> results = every_text_between(source, start_marker, end_marker);
  FUZZ_CHECK(!(start_marker.empty() || end_marker.empty()) || results.empty());
  for (const Text& value : results) {
    // Trimmed as trim_text walks (a blank byte after a lead byte belongs to its character),
    // and a piece of the source; a blank value is kept as the empty one.
    FUZZ_CHECK(trim_text(value) == value);
    FUZZ_CHECK(source.find(value) != std::string_view::npos);
  }
  return 0;
}
