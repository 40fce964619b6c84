// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text.h"

namespace tamberlo {

// The name=value of every Set-Cookie line of an answer's header text (the name in any case), in
// answer order, "; "-joined.
Text collect_answer_cookies(std::string_view raw_headers);

// Merges an answer's cookies into a caller-held cookie text: the answer's items first, then the
// old items it did not name, "=deleted" items dropped. Both variables lose their spaces. It
// keeps the newest items, at most kMaxCookieTextItems of them in kMaxCookieHeaderBytes, and
// drops every item larger than kMaxCookieBytes (http/cookie_limits.h); its cost grows with the
// texts' length.
void merge_cookies(Text& cookies, Text& answer_cookies);

// The trimmed text before the first "=", or the whole trimmed item.
Text cookie_name(std::string_view item);

// The pieces of text at separator, each kept only once, joined by separator again; the first
// max_pieces distinct pieces at most.
Text join_distinct(std::string_view text, std::string_view separator,
                   std::size_t max_pieces = static_cast<std::size_t>(-1));

}  // namespace tamberlo
