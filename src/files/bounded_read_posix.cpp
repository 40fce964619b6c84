// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded read on POSIX: a non-blocking open (a FIFO does not wait for a writer), then a check
// of what was opened before anything is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/bounded_read.h"

namespace tamberlo {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

PlainFileRead PlainFileReader::open(const std::filesystem::path& file, std::uintmax_t max_bytes,
                                    std::error_code& error, FileLinks links) {
  close();
  size_ = 0;
  const int no_follow = links == FileLinks::refuse ? O_NOFOLLOW : 0;
  const int descriptor = ::open(file.c_str(), O_RDONLY | no_follow | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return PlainFileRead::missing;
    if (errno == ELOOP || errno == ENXIO) return PlainFileRead::not_regular;
    error = last_error();
    return PlainFileRead::failed;
  }
  struct stat status {};
  PlainFileRead outcome = PlainFileRead::read;
  if (::fstat(descriptor, &status) != 0) {
    error = last_error();
    outcome = PlainFileRead::failed;
  } else if (!S_ISREG(status.st_mode)) {
    outcome = PlainFileRead::not_regular;
  } else {
    size_ = static_cast<std::uintmax_t>(status.st_size);
    if (size_ > max_bytes) outcome = PlainFileRead::too_large;
  }
  if (outcome != PlainFileRead::read) {
    ::close(descriptor);
    return outcome;
  }
  handle_ = descriptor;
  max_bytes_ = max_bytes;
  taken_ = 0;
  return outcome;
}

std::ptrdiff_t PlainFileReader::read_from_system(char* buffer, std::size_t capacity,
                                                 std::error_code& error) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle_), buffer, capacity);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    error = last_error();
    return -1;
  }
}

void PlainFileReader::close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

}  // namespace tamberlo
