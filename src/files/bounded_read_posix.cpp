// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded read on POSIX: a non-blocking open (a FIFO does not wait for a writer), then a check
// of what was opened before anything is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/bounded_read.h"

namespace tamberlo {
namespace {

Failure<ReadFailure> system_failure() {
  // errno is read at the time of the call, so nothing may run between the failing call and this
  // one.
  return failure(ReadFailure::failed, std::error_code(errno, std::generic_category()).message());
}

}  // namespace

ReadOutcome<void> PlainFileReader::open(const std::filesystem::path& file, std::uintmax_t max_bytes,
                                        FileLinks links) {
  // size_ is reset so that a failed open never reports the size of an earlier file.
  close();
  size_ = 0;
  const int no_follow = links == FileLinks::refuse ? O_NOFOLLOW : 0;
  // O_NONBLOCK lets a FIFO with no writer open at once instead of waiting. O_NOFOLLOW makes a
  // symlink as the last name fail with ELOOP.
  FileHandle opened(::open(file.c_str(), O_RDONLY | no_follow | O_NONBLOCK | O_CLOEXEC));
  if (!opened.is_open()) {
    if (errno == ENOENT) return failure(ReadFailure::missing);
    if (errno == ELOOP || errno == ENXIO) return failure(ReadFailure::not_regular);
    return system_failure();
  }
  struct stat status {};
  ReadOutcome<void> outcome;
  if (::fstat(static_cast<int>(opened.get()), &status) != 0) {
    outcome = system_failure();
  } else if (!S_ISREG(status.st_mode)) {
    outcome = failure(ReadFailure::not_regular);
  } else {
    size_ = static_cast<std::uintmax_t>(status.st_size);
    // size_ is kept even on refusal, for callers that report it.
    if (size_ > max_bytes) outcome = failure(ReadFailure::too_large);
  }
  // On failure `opened` closes itself here, and the reader stays closed.
  if (!outcome) return outcome;
  file_ = std::move(opened);
  max_bytes_ = max_bytes;
  taken_ = 0;
  return outcome;
}

ReadOutcome<std::size_t> PlainFileReader::read_from_system(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(file_.get()), buffer, capacity);
    // 0 means the end of the file.
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return system_failure();
  }
}

}  // namespace tamberlo
