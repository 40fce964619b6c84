// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/gbk_literal.h"

#include "text/encoding.h"

namespace tamberlo {

// Converts again on every call; the header asks callers to keep the result.
Text gbk(std::string_view utf8_text) { return utf8_to_gbk(utf8_text); }

}  // namespace tamberlo
