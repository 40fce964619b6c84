// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The system's own converter for code page 936, asked once per character while the GBK tables
// are filled (gbk_table.cpp). code_page_posix.cpp asks iconv, code_page_windows.cpp the Windows
// code-page API; nothing else in the program differs between the two.
namespace tamberlo::gbk {

// The character of one or two GBK bytes, or 0 when code page 936 defines none for exactly
// these bytes.
char32_t system_decode(const unsigned char* bytes, std::size_t size);

// Writes the GBK bytes of a character of the Basic Multilingual Plane to out (room for two);
// returns how many, 0 when code page 936 cannot represent it.
std::size_t system_encode(char32_t character, unsigned char out[2]);

}  // namespace tamberlo::gbk
