// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "text/regex_matcher.h"

namespace tamberlo::test {

// The subject the matcher last ran over, with its matches replaced; "$1".."$99", "$&", "$`",
// "$'" and "$$" as usual. `subject` is the one handed to that execute (its GBK text up to the
// first zero byte is what the matcher saw).
Text replace_matches(const RegexMatcher& matcher, std::string_view subject,
                     std::string_view replacement);

}  // namespace tamberlo::test
