// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/windows_path.h"

namespace tamberlo {

std::wstring extended_length_path(const std::filesystem::path& path) {
  std::error_code ignored;
  // On failure absolute gives an empty path, and then the given path is used as it stands.
  std::filesystem::path whole = std::filesystem::absolute(path, ignored);
  if (whole.empty()) whole = path;
  std::wstring text = whole.lexically_normal().make_preferred().native();
  if (text.starts_with(LR"(\\?\)")) return text;
  // A network path \\server\share becomes \\?\UNC\server\share.
  if (text.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + text.substr(2);
  return LR"(\\?\)" + text;
}

}  // namespace tamberlo
