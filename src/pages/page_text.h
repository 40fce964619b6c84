// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Hostile texts made safe for the pages: every album name, file name and reason comes from
// outside and reaches the HTML only through these.
namespace tamberlo::pages {

// The UTF-8 text as HTML character data or a quoted attribute value: & < > " ' become
// references; control characters other than tab and line feed, which HTML does not allow,
// are dropped.
std::string html_text(std::string_view utf8);

// One path segment of a relative address (a file or folder name, UTF-8), percent-encoded so
// that a space, #, ?, %, / or a Chinese character stays part of the name: every byte outside
// A-Z a-z 0-9 - . _ ~ becomes %XX. With ':' encoded too, no name can pass for a scheme
// ("javascript:").
std::string url_segment(std::string_view utf8);

}  // namespace tamberlo::pages
