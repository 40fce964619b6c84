// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/utf8_path.h"

namespace tamberlo {

std::filesystem::path path_from_utf8(std::string_view utf8) {
  // The bytes are copied unchanged into a u8string, which the path decodes as UTF-8.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  // The char8_t bytes are copied unchanged into a plain string.
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace tamberlo
