// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded read on POSIX: a non-blocking open (a FIFO does not wait for a writer), then a check
// of what was opened before anything is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/plain_file.h"

namespace tamberlo {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

PlainFileRead read_plain_file(const std::filesystem::path& file, std::uintmax_t max_bytes,
                              std::string& content, std::error_code& error, FileLinks links) {
  content.clear();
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
  } else if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
    outcome = PlainFileRead::too_large;
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = last_error();
        outcome = PlainFileRead::failed;
        break;
      }
      if (got == 0) break;
      content.append(buffer, static_cast<std::size_t>(got));
      // Grown since it was measured: still capped.
      if (content.size() > max_bytes) {
        outcome = PlainFileRead::too_large;
        break;
      }
    }
  }
  ::close(descriptor);
  if (outcome != PlainFileRead::read) content.clear();
  return outcome;
}

}  // namespace tamberlo
