// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace tamberlo {

// Every conversion uses code page 936, whatever the machine's locale, and never reports an error:
// what cannot be converted becomes "?" (or U+FFFD towards Unicode).

// UTF-8 answer body to text: one "?" per maximal invalid UTF-8 stretch, "?" for characters GBK
// lacks, and the text ends before the first zero byte (so an image yields its leading bytes only).
Text utf8_to_gbk(std::string_view utf8_bytes);

// Text to UTF-8 for the edges (window, terminal, file names); invalid GBK becomes U+FFFD.
std::string gbk_to_utf8(std::string_view gbk_text);

// An answer body read as text without conversion: the bytes up to the first zero byte.
Text body_as_text(std::string_view bytes);
// The same for a body the caller hands over: cut where it stands, never copied (answers can be
// tens of megabytes).
Text take_body_as_text(Bytes&& bytes);

}  // namespace tamberlo
