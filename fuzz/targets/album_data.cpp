// SPDX-License-Identifier: GPL-3.0-or-later
// The album data document: every photo entry between "ourl:'" and "'," and its path.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/album_protocol.h"
#include "download/texts_between.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

using namespace tamberlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document = up_to_zero(FuzzInput(data, size).rest());

  std::vector<Text> entries;
  const int count = texts_between(document, "ourl:'", "',", entries);
  FUZZ_CHECK(count == static_cast<int>(entries.size()));
  for (const Text& entry : entries) {
    // An empty value ends the collection, so no entry is empty; each is a piece of the document.
    FUZZ_CHECK(!entry.empty());
    FUZZ_CHECK(document.find(entry) != std::string_view::npos);
    const Text path = photo_path(entry);
    FUZZ_CHECK(path == std::string_view(entry).substr(1));
    (void)photo_address(path);
    (void)alternate_photo_address(path);
  }
  return 0;
}
