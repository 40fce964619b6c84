// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "text/outcome.h"

// The --cookie-file is checked before it is loaded: the process store passes over lines it
// cannot read, which would leave the user logged out without a word.
namespace tamberlo::cli {

// Done when the file is a readable Netscape cookies.txt (comments and blank lines allowed);
// otherwise the failure says what is wrong, naming the first bad line.
Outcome<void> check_cookie_file(const std::string& path);

}  // namespace tamberlo::cli
