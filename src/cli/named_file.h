// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/outcome.h"

// A file the user names on the command line (an owners list, a cookie file), read whole. Only a
// regular file is read, and its size is checked first: a FIFO would wait for a writer for ever
// and /dev/zero never ends, so both are refused at once.
namespace tamberlo::cli {

// The content of the file at the UTF-8 path; otherwise the failure's reason says what kept it
// from being read, to follow the file's name in a message. A file above max_bytes is refused
// with `too_large` ("larger than 1 MB, …").
Outcome<std::string> read_named_file(const std::string& path, std::uintmax_t max_bytes,
                                     std::string_view too_large);

}  // namespace tamberlo::cli
