// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

// A small file read whole, bounded before a byte is read: only a regular file, never a FIFO
// (which would wait for a writer for ever), a device (/dev/zero never ends) or a folder, and
// only up to a cap. Every file the program reads whole goes through here: the bookkeeping files
// of a backup, and what the user names on the command line (owner lists, cookie files). The
// operating system's side is in plain_file_posix.cpp and plain_file_windows.cpp.
namespace tamberlo {

enum class PlainFileRead {
  read,         // content holds the whole file
  missing,      // nothing by that name
  not_regular,  // a directory, a FIFO, a device, a refused symlink: not read
  too_large,    // above the cap: not read
  failed,       // the system's error
};

enum class FileLinks {
  refuse,  // inside a backup: a planted symlink is never followed
  follow,  // a file the user names: a link to a regular file is as good as the file
};

// Reads a regular file of at most max_bytes without waiting on a FIFO or a device.
PlainFileRead read_plain_file(const std::filesystem::path& file, std::uintmax_t max_bytes,
                              std::string& content, std::error_code& error,
                              FileLinks links = FileLinks::refuse);

}  // namespace tamberlo
