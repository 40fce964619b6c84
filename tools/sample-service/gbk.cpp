// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample-service/gbk.h"

#include "text/encoding.h"

namespace tamberlo::sample {

// Only forwards to utf8_to_gbk, which does the whole conversion.
std::string gbk(std::string_view utf8) { return utf8_to_gbk(utf8); }

}  // namespace tamberlo::sample
