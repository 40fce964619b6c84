// SPDX-License-Identifier: GPL-3.0-or-later
// The bookkeeping files' dealings with Windows: the twin of guarded_write_posix.cpp. A symlink or
// junction (a reparse point) is never followed, only a disk file is read, and a new file is
// created only where no name stands.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "files/disk_file_windows.h"
#include "files/guarded_write.h"
#include "text/windows_path.h"

namespace tamberlo {
namespace {

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

}  // namespace

bool is_link(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(extended_length_path(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

WriteOutcome replace_plain_file(const std::filesystem::path& file, std::string_view content,
                                FileFlush flush) {
  std::filesystem::path fresh_path = file;
  fresh_path += L".new";
  const std::wstring fresh = extended_length_path(fresh_path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 2 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    // CREATE_NEW fails on any name standing there, a symlink included.
    handle = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // A leftover of a killed run, or something planted: the name goes (a symlink itself,
    // never what it points at), the file is made afresh.
    if (handle == INVALID_HANDLE_VALUE && attempt == 0 &&
        (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)) {
      DeleteFileW(fresh.c_str());
    }
  }
  if (handle == INVALID_HANDLE_VALUE) return write_failure(last_error());
  std::error_code error;
  bool written = write_all(handle, content, error);
  if (written && flush == FileFlush::before_rename && !FlushFileBuffers(handle)) {
    error = last_error();
    written = false;
  }
  if (!CloseHandle(handle) && written) {
    error = last_error();
    written = false;
  }
  if (written && !MoveFileExW(fresh.c_str(), extended_length_path(file).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = last_error();
    written = false;
  }
  if (written) return {};
  DeleteFileW(fresh.c_str());
  return write_failure(error);
}

WriteOutcome AppendOnlyFile::open(const std::filesystem::path& file) {
  close();
  // Append access only: every write lands at the end, as O_APPEND does.
  HANDLE handle = CreateFileW(extended_length_path(file).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  FileHandle opened(reinterpret_cast<std::intptr_t>(handle));
  if (!opened.is_open()) return write_failure(last_error());
  if (!is_plain_disk_file(handle)) {
    return write_failure(std::make_error_code(std::errc::invalid_argument));
  }
  file_ = std::move(opened);
  return {};
}

WriteOutcome AppendOnlyFile::append(std::string_view bytes) {
  if (!file_.is_open()) return write_failure(std::make_error_code(std::errc::bad_file_descriptor));
  std::error_code error;
  if (!write_all(reinterpret_cast<HANDLE>(file_.get()), bytes, error)) return write_failure(error);
  return {};
}

}  // namespace tamberlo
