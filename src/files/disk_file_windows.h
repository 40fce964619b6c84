// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows only: what the bounded read, the guarded writes and the photo files do with a handle
// they opened.
#include <windows.h>

#include <string_view>
#include <system_error>

namespace tamberlo {

// The attributes of a name that is no plain file: a folder, or a symlink or junction.
inline constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

// A disk file (no pipe, no device such as NUL or CON) that is no directory and no reparse
// point. A handle opened following links is the target's, so a link to a file passes.
bool is_plain_disk_file(HANDLE file);

// Every byte, in calls of at most 1 GiB (WriteFile takes at most 4 GiB a call).
bool write_all(HANDLE file, std::string_view bytes, std::error_code& error);

}  // namespace tamberlo
