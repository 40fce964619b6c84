// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

// An album folder is worked on by one process at a time: two downloads of the same owner into
// the same place (two terminals, the window and a terminal) would otherwise save every photo
// once each, and one's clean-up would take the other's photo in flight. The lock is advisory,
// held on the folder itself, and the system lets go of it when the process ends in any way, a
// kill included, so a crashed run never leaves the folder locked. folder_lock_posix.cpp holds
// the system's side.
namespace tamberlo {

class FolderLock final {
 public:
  enum class Attempt {
    held,         // this process has the folder to itself until the lock is dropped
    busy,         // another process has it: try again later
    unavailable,  // the file system keeps no locks: the download goes on without one
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Never waits.
  Attempt try_lock(const std::filesystem::path& folder);
  void unlock();

 private:
  int descriptor_ = -1;
};

}  // namespace tamberlo
