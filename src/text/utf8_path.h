// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// File paths to and from UTF-8 text. A path made straight from a std::string takes the bytes
// in the system's narrow code page, which on Windows is not UTF-8 (Chinese names come out
// garbled); going through char8_t is right on every system.
namespace tamberlo {

std::filesystem::path path_from_utf8(std::string_view utf8);
std::string utf8_from_path(const std::filesystem::path& path);

}  // namespace tamberlo
