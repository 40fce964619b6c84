// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace tamberlo {

// The byte offset in a GBK text of the character that begins at `utf8_offset` in the text's
// UTF-8 form made by gbk_to_utf8; the text's length when the offset lies at or past the end.
std::size_t gbk_offset_of_utf8_offset(std::string_view gbk_text, std::size_t utf8_offset);

}  // namespace tamberlo
