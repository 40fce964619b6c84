// SPDX-License-Identifier: GPL-3.0-or-later
// The bookkeeping files' dealings with POSIX: no-follow, non-blocking opening and a check of
// what was opened before anything is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/disk_file_posix.h"
#include "files/guarded_write.h"

namespace tamberlo {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

constexpr mode_t kRecordMode = 0666;

}  // namespace

bool is_link(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

WriteOutcome replace_plain_file(const std::filesystem::path& file, std::string_view content,
                                FileFlush flush) {
  const std::string fresh = file.string() + ".new";
  int descriptor = -1;
  for (int attempt = 0; attempt < 2 && descriptor < 0; ++attempt) {
    descriptor =
        ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kRecordMode);
    // A leftover of a killed run, or something planted: the name goes (a symlink itself,
    // never what it points at), the file is made afresh.
    if (descriptor < 0 && errno == EEXIST && attempt == 0) ::unlink(fresh.c_str());
  }
  if (descriptor < 0) return write_failure(last_error());
  std::error_code error;
  bool written = write_all(descriptor, content, error);
  if (written && flush == FileFlush::before_rename && ::fsync(descriptor) != 0 && errno != EINVAL &&
      errno != EROFS) {
    error = last_error();
    written = false;
  }
  if (::close(descriptor) != 0 && written) {
    error = last_error();
    written = false;
  }
  if (written && ::rename(fresh.c_str(), file.c_str()) != 0) {
    error = last_error();
    written = false;
  }
  if (written) return {};
  ::unlink(fresh.c_str());
  return write_failure(error);
}

WriteOutcome AppendOnlyFile::open(const std::filesystem::path& file) {
  close();
  FileHandle opened(
      ::open(file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!opened.is_open()) return write_failure(last_error());
  struct stat status {};
  if (::fstat(static_cast<int>(opened.get()), &status) != 0 || !S_ISREG(status.st_mode)) {
    return write_failure(std::make_error_code(std::errc::invalid_argument));
  }
  file_ = std::move(opened);
  return {};
}

WriteOutcome AppendOnlyFile::append(std::string_view bytes) {
  if (!file_.is_open()) return write_failure(std::make_error_code(std::errc::bad_file_descriptor));
  std::error_code error;
  if (!write_all(static_cast<int>(file_.get()), bytes, error)) return write_failure(error);
  return {};
}

}  // namespace tamberlo
