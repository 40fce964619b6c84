// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#ifdef _WIN32

#include <filesystem>
#include <string>

namespace tamberlo {

// The path as the wide Windows file functions take it: absolute, with backslashes and the
// "\\?\" prefix, so that a path longer than MAX_PATH (260 characters) still opens. Windows
// platform files only.
std::wstring extended_length_path(const std::filesystem::path& path);

}  // namespace tamberlo

#endif
