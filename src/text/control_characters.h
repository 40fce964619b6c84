// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "text/text.h"

namespace tamberlo {

// What happens to line breaks and tabs, the control characters a log may hold.
enum class LineBreaks {
  replaced,  // one-line texts: table cells, progress captions
  kept,      // "\r\n", "\n" and "\t" stay; a lone "\r" is still replaced
};

// Every control character (bytes 0x00-0x1F and 0x7F) replaced by "?". Text from the service
// (album names) could otherwise set a terminal's title, clear its screen or overwrite a line
// with ESC, OSC, BEL or CR. Works on GBK and UTF-8 alike: neither uses these bytes inside a
// longer character.
Text replace_control_characters(std::string_view text, LineBreaks line_breaks);

// Whether the text holds a control character other than a tab: such a text would end a header
// line it is sent in.
bool holds_control_character(std::string_view text);

}  // namespace tamberlo
