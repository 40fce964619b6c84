// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

// The entries of one folder and the removal of a file in it, wherever the folder is: on Windows a
// backup's album folders may lie beyond MAX_PATH (260 characters), where the C library's own
// folder listing fails. The operating system's side is in folder_entries_posix.cpp and
// folder_entries_windows.cpp.
namespace tamberlo {

struct FolderEntry {
  std::filesystem::path path;  // the folder joined with the entry's name
  bool regular_file = false;   // a plain file: no folder, and no link (never followed)
};

// Every entry but "." and ".."; empty when the folder cannot be listed.
std::vector<FolderEntry> folder_entries(const std::filesystem::path& folder);

// Removes the file (a link itself, never what it points at).
bool remove_folder_file(const std::filesystem::path& file, std::error_code& error);

}  // namespace tamberlo
