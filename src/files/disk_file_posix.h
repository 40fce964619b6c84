// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// POSIX only: what the guarded writes and the photo files both do with a descriptor they opened.
#include <string_view>
#include <system_error>

namespace tamberlo {

// Every byte, however many calls it takes; an interrupted call is made again.
bool write_all(int descriptor, std::string_view bytes, std::error_code& error);

}  // namespace tamberlo
