// SPDX-License-Identifier: GPL-3.0-or-later
// The album folder's lock on POSIX: flock on the folder's own descriptor, so no lock file is
// ever left in the folder.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "download/folder_lock.h"

namespace tamberlo {

FolderLock::~FolderLock() { unlock(); }

FolderLock::Attempt FolderLock::try_lock(const std::filesystem::path& folder) {
  unlock();
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return Attempt::unavailable;
  int result = 0;
  do {
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    descriptor_ = descriptor;
    return Attempt::held;
  }
  const bool busy = errno == EWOULDBLOCK;
  ::close(descriptor);
  return busy ? Attempt::busy : Attempt::unavailable;
}

void FolderLock::unlock() {
  // Closing the descriptor lets go of the lock.
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace tamberlo
