// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/disk_file_windows.h"

#include <algorithm>

#include "files/file_handle.h"

namespace tamberlo {

void FileHandle::close() {
  if (handle_ != kNone) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
}

bool is_plain_disk_file(HANDLE file) {
  // Pipes and character devices such as NUL are rejected by their file type.
  if (GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return false;
  // kNotPlain rejects folders and reparse points.
  return (information.dwFileAttributes & kNotPlain) == 0;
}

bool write_all(HANDLE file, std::string_view bytes, std::error_code& error) {
  while (!bytes.empty()) {
    // Each call is capped at 1 GiB so the count fits a DWORD. A 3 GiB body takes three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      error = {static_cast<int>(GetLastError()), std::system_category()};
      return false;
    }
    // A short write advances only by what WriteFile reports, and the loop sends the rest.
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace tamberlo
