// SPDX-License-Identifier: GPL-3.0-or-later
// The album folder's lock on Windows: a hidden lock file in the folder, opened with no sharing,
// so a second process's open fails until the first lets go. The file goes with the handle
// (delete on close), and the system closes the handle of a process that ends in any way.
#include <io.h>
#include <windows.h>

#include <fcntl.h>

#include "download/folder_lock.h"
#include "text/windows_path.h"

namespace tamberlo {

FolderLock::~FolderLock() { unlock(); }

FolderLock::Attempt FolderLock::try_lock(const std::filesystem::path& folder) {
  unlock();
  const std::filesystem::path lock_file = folder / L".tamberlo-lock";
  HANDLE file = CreateFileW(extended_length_path(lock_file).c_str(), GENERIC_READ | GENERIC_WRITE,
                            0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD reason = GetLastError();
    const bool busy = reason == ERROR_SHARING_VIOLATION || reason == ERROR_LOCK_VIOLATION ||
                      reason == ERROR_ACCESS_DENIED;
    return busy ? Attempt::busy : Attempt::unavailable;
  }
  // Kept as a C runtime descriptor, as on POSIX; closing it closes the handle.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR);
  if (descriptor < 0) {
    CloseHandle(file);
    return Attempt::unavailable;
  }
  descriptor_ = descriptor;
  return Attempt::held;
}

void FolderLock::unlock() {
  if (descriptor_ >= 0) _close(descriptor_);
  descriptor_ = -1;
}

}  // namespace tamberlo
