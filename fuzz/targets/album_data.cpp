// SPDX-License-Identifier: GPL-3.0-or-later
// The album data document: every photo entry and its path.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/album_protocol.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

using namespace tamberlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document = up_to_zero(FuzzInput(data, size).rest());

  const std::vector<Text> entries = photo_entries(document);
  for (const Text& entry : entries) {
    // Each entry is a piece of the document, trimmed; a blank one is kept as the empty entry.
    FUZZ_CHECK(document.find(entry) != std::string_view::npos);
    FUZZ_CHECK(trim_text(entry) == entry);
    if (entry.empty()) continue;
    const Text path = photo_path(entry);
    FUZZ_CHECK(path == std::string_view(entry).substr(1));
    (void)photo_address(ServiceHosts{}, path);
    (void)alternate_photo_address(ServiceHosts{}, path);
  }
  return 0;
}
