// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/disk_file_posix.h"

#include <unistd.h>

#include <cerrno>

#include "files/file_handle.h"

namespace tamberlo {

void FileHandle::close() {
  // handle_ is reset, so a second close or the destructor does nothing more.
  if (handle_ != kNone) ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

bool write_all(int descriptor, std::string_view bytes, std::error_code& error) {
  while (!bytes.empty()) {
    // write may take fewer bytes than asked for. The loop drops what was written and sends the
    // rest.
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = {errno, std::generic_category()};
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tamberlo
