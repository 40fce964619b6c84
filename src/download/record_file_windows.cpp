// SPDX-License-Identifier: GPL-3.0-or-later
// The bookkeeping files' dealings with Windows: the twin of record_file_posix.cpp. A symlink or
// junction (a reparse point) is never followed, only a disk file is read, and a new file is
// created only where no name stands.
#include <io.h>
#include <windows.h>

#include <fcntl.h>

#include <algorithm>
#include <vector>

#include "download/record_file.h"
#include "text/windows_path.h"

namespace tamberlo {
namespace {

// Must run straight after the failing Win32 call, before another call replaces the thread's last
// error.
std::error_code last_error() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

// A missing folder on the way counts as a missing file too.
bool is_missing(DWORD reason) {
  return reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND;
}

// A disk file that is no directory and no reparse point.
bool is_plain_disk_file(HANDLE file) {
  // FILE_TYPE_DISK rules out pipes and character devices. The attributes are read from the open
  // handle, not from the name.
  if (GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information)) return false;
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return (information.dwFileAttributes & kNotPlain) == 0;
}

bool write_all(HANDLE file, std::string_view bytes, std::error_code& error) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so writes go in pieces of at most 1 GiB. For example, 3 GiB
    // go out in three calls, each advancing by the bytes actually written.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      error = last_error();
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

// The name is checked first, then opened with FILE_FLAG_OPEN_REPARSE_POINT so a reparse point is
// opened itself, never followed. is_plain_disk_file then checks the handle again.
PlainFileRead read_plain_file_pieces(const std::filesystem::path& file, std::uintmax_t max_bytes,
                                     const FilePieces& take, std::uintmax_t* size,
                                     std::error_code& error) {
  const std::wstring name = extended_length_path(file);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD reason = GetLastError();
    if (is_missing(reason)) return PlainFileRead::missing;
    error = last_error();
    return PlainFileRead::failed;
  }
  // A directory or reparse point is refused before anything is opened, and error is left
  // untouched.
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return PlainFileRead::not_regular;
  }
  // Sharing read and write lets the file open even while another handle is writing it.
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    if (is_missing(reason)) return PlainFileRead::missing;
    error = last_error();
    return PlainFileRead::failed;
  }
  PlainFileRead outcome = PlainFileRead::read;
  LARGE_INTEGER length{};
  // This catches a name replaced by something else between the attribute check and the open.
  if (!is_plain_disk_file(handle)) {
    outcome = PlainFileRead::not_regular;
  } else if (!GetFileSizeEx(handle, &length)) {
    error = last_error();
    outcome = PlainFileRead::failed;
  } else if (static_cast<std::uintmax_t>(length.QuadPart) > max_bytes) {
    if (size != nullptr) *size = static_cast<std::uintmax_t>(length.QuadPart);
    outcome = PlainFileRead::too_large;
  } else {
    std::vector<char> buffer(file_piece_bytes(static_cast<std::uintmax_t>(length.QuadPart)));
    std::uintmax_t total = 0;
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(handle, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
        error = last_error();
        outcome = PlainFileRead::failed;
        break;
      }
      // ReadFile succeeding with zero bytes marks the end of the file.
      if (got == 0) break;
      total += got;
      // Grown since it was measured: still capped.
      if (total > max_bytes) {
        outcome = PlainFileRead::too_large;
        break;
      }
      if (!take(std::string_view(buffer.data(), got))) break;
    }
    if (size != nullptr) *size = total;
  }
  CloseHandle(handle);
  return outcome;
}

bool replace_plain_file(const std::filesystem::path& file, std::string_view content,
                        std::error_code& error, FileFlush flush) {
  std::filesystem::path fresh_path = file;
  fresh_path += L".new";
  const std::wstring fresh = extended_length_path(fresh_path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  // CREATE_NEW with share mode 0 allows no other handle while the content is written. Only the
  // first "exists" error deletes the name.
  for (int attempt = 0; attempt < 2 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    // CREATE_NEW fails on any name standing there, a symlink included.
    handle = CreateFileW(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // A leftover of a killed run, or something planted: the name goes (a symlink itself,
    // never what it points at), the file is made afresh.
    if (handle == INVALID_HANDLE_VALUE && attempt == 0 &&
        (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)) {
      // DeleteFileW removes a symlink itself, not its target.
      DeleteFileW(fresh.c_str());
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    return false;
  }
  bool written = write_all(handle, content, error);
  // Unlike the POSIX twin, every flush failure counts here.
  if (written && flush == FileFlush::before_rename && !FlushFileBuffers(handle)) {
    error = last_error();
    written = false;
  }
  if (!CloseHandle(handle) && written) {
    error = last_error();
    written = false;
  }
  // REPLACE_EXISTING swaps in the new file over the old. WRITE_THROUGH returns only after the move
  // has reached the disk.
  if (written && !MoveFileExW(fresh.c_str(), extended_length_path(file).c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = last_error();
    written = false;
  }
  // Runs after any failure, so no .new file is left behind.
  if (!written) DeleteFileW(fresh.c_str());
  return written;
}

AppendOnlyFile::AppendOnlyFile() = default;
AppendOnlyFile::~AppendOnlyFile() { close(); }

// Opens only an existing file. FILE_APPEND_DATA without write access means every write lands at
// the end.
bool AppendOnlyFile::open(const std::filesystem::path& file, std::error_code& error) {
  close();
  // Append access only: every write lands at the end, as O_APPEND does.
  HANDLE handle = CreateFileW(extended_length_path(file).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    return false;
  }
  if (!is_plain_disk_file(handle)) {
    error = std::make_error_code(std::errc::invalid_argument);
    CloseHandle(handle);
    return false;
  }
  // On success the CRT descriptor owns the handle, and _close later closes it. On failure the
  // handle is still ours and is closed here.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND);
  if (descriptor < 0) {
    // errno is not read; the failure is reported as too many open files.
    error = std::make_error_code(std::errc::too_many_files_open);
    CloseHandle(handle);
    return false;
  }
  descriptor_ = descriptor;
  return true;
}

bool AppendOnlyFile::is_open() const { return descriptor_ >= 0; }

bool AppendOnlyFile::append(std::string_view bytes, std::error_code& error) {
  if (descriptor_ < 0) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  // Writes go straight to the handle behind the descriptor, in the same pieces as
  // replace_plain_file.
  return write_all(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor_)), bytes, error);
}

void AppendOnlyFile::close() {
  // _close also closes the Windows handle that _open_osfhandle gave over.
  if (descriptor_ >= 0) _close(descriptor_);
  descriptor_ = -1;
}

}  // namespace tamberlo
