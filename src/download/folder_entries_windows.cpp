// SPDX-License-Identifier: GPL-3.0-or-later
// The twin of folder_entries_posix.cpp: FindFirstFileExW and DeleteFileW on extended-length
// paths ("\\?\"), which reach beyond MAX_PATH where the C library's listing stops.
#include <windows.h>

#include <string_view>

#include "download/folder_entries.h"
#include "text/windows_path.h"

namespace tamberlo {

std::vector<FolderEntry> folder_entries(const std::filesystem::path& folder) {
  std::vector<FolderEntry> entries;
  const std::wstring pattern = extended_length_path(folder) + L"\\*";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  // A folder that cannot be opened yields an empty list, as on POSIX.
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring_view name = found.cFileName;
    // A continue in a do-while goes to its condition, so FindNextFileW still advances past "." and
    // "..".
    if (name == L"." || name == L"..") continue;
    // Reparse points (links, junctions) and devices count as not plain, so a link is never taken
    // for a regular file, as on POSIX.
    constexpr DWORD kNotPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    // The entry's path is joined to the folder as given, not to its extended-length form.
    entries.push_back({folder / std::wstring(name), (found.dwFileAttributes & kNotPlain) == 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

bool remove_folder_file(const std::filesystem::path& file, std::error_code& error) {
  if (DeleteFileW(extended_length_path(file).c_str())) return true;
  // The reason is read right after the failed call, before any other call can replace it.
  error = {static_cast<int>(GetLastError()), std::system_category()};
  return false;
}

}  // namespace tamberlo
