// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "text/text.h"

// UTF-16 forms of GBK texts, for tests that reach the code page 936 tables through another
// encoding than the program's UTF-8.
namespace tamberlo::test {

// UTF-16LE bytes of the text, with the terminating zero code unit; invalid GBK becomes U+FFFD.
Bytes gbk_to_utf16(std::string_view gbk_text);

// UTF-16LE bytes to text: an odd last byte is ignored, a base letter followed by a combining mark
// becomes the precomposed character where GBK has one, "?" for characters GBK lacks, and the text
// ends before the first zero code unit.
Text utf16_to_gbk(std::string_view utf16_bytes);

}  // namespace tamberlo::test
