// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <utility>

namespace tamberlo {

// An open file of the system's (a POSIX descriptor, or a Windows HANDLE), closed when its owner
// goes. It moves and is never copied, so every file is closed once.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(std::intptr_t handle) : handle_(handle < 0 ? kNone : handle) {}
  FileHandle(FileHandle&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
  }
  ~FileHandle() { close(); }

  bool is_open() const { return handle_ != kNone; }
  std::intptr_t get() const { return handle_; }
  void close();

 private:
  // Both systems' "no file": -1 is no descriptor and INVALID_HANDLE_VALUE.
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

}  // namespace tamberlo
