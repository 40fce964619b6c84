// SPDX-License-Identifier: GPL-3.0-or-later
// Folder names made of album names and owner accounts the service sends: each must stay one
// folder inside the save location, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/folder_naming.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "text/encoding.h"

using namespace tamberlo;

namespace {

// What the file system sees: the UTF-8 form. One component, within the name limit.
void check_component(const Text& gbk) {
  const std::string name = gbk_to_utf8(gbk);
  FUZZ_CHECK(!name.empty() && name != "." && name != "..");
  FUZZ_CHECK(name.size() <= kNameLimitBytes);
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(c != '/' && c != '\\' && byte >= 0x20 && byte != 0x7F);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::size_t limit = input.flags();
  const std::string_view count = input.part();
  const std::string_view name = input.part();

  Text cleaned(name);
  const Text returned = clean_folder_name(cleaned);
  FUZZ_CHECK(returned == cleaned && cleaned.size() <= name.size());

  const Text cut = cut_to_utf8_limit(name, limit);
  FUZZ_CHECK(name.starts_with(cut) && gbk_to_utf8(cut).size() <= limit);

  check_component(safe_folder_component(name));
  check_component(owner_folder_name(name));
  check_component(album_folder_name(name, count));
  return 0;
}
