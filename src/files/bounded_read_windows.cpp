// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded read on Windows: the twin of bounded_read_posix.cpp. Only a disk file is read (a pipe
// or a device such as NUL or CON is refused before it is read), and a symlink or junction (a
// reparse point) is followed only when the caller allows it.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "files/bounded_read.h"
#include "files/disk_file_windows.h"
#include "text/windows_path.h"

namespace tamberlo {
namespace {

Failure<ReadFailure> system_failure() {
  return failure(
      ReadFailure::failed,
      std::error_code(static_cast<int>(GetLastError()), std::system_category()).message());
}

bool is_missing(DWORD reason) {
  return reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND;
}

}  // namespace

ReadOutcome<void> PlainFileReader::open(const std::filesystem::path& file, std::uintmax_t max_bytes,
                                        FileLinks links) {
  close();
  size_ = 0;
  const std::wstring name = extended_length_path(file);
  const bool follow = links == FileLinks::follow;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (is_missing(GetLastError())) return failure(ReadFailure::missing);
    return system_failure();
  }
  if ((attributes & (follow ? FILE_ATTRIBUTE_DIRECTORY : kNotPlain)) != 0) {
    return failure(ReadFailure::not_regular);
  }
  HANDLE handle =
      CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  FileHandle opened(reinterpret_cast<std::intptr_t>(handle));
  if (!opened.is_open()) {
    if (is_missing(GetLastError())) return failure(ReadFailure::missing);
    return system_failure();
  }
  ReadOutcome<void> outcome;
  LARGE_INTEGER size{};
  if (!is_plain_disk_file(handle)) {
    outcome = failure(ReadFailure::not_regular);
  } else if (!GetFileSizeEx(handle, &size)) {
    outcome = system_failure();
  } else {
    size_ = static_cast<std::uintmax_t>(size.QuadPart);
    if (size_ > max_bytes) outcome = failure(ReadFailure::too_large);
  }
  if (!outcome) return outcome;
  file_ = std::move(opened);
  max_bytes_ = max_bytes;
  taken_ = 0;
  return outcome;
}

ReadOutcome<std::size_t> PlainFileReader::read_from_system(char* buffer, std::size_t capacity) {
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
  if (!ReadFile(reinterpret_cast<HANDLE>(file_.get()), buffer, chunk, &got, nullptr)) {
    return system_failure();
  }
  return static_cast<std::size_t>(got);
}

}  // namespace tamberlo
