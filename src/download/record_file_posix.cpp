// SPDX-License-Identifier: GPL-3.0-or-later
// The bookkeeping files' dealings with POSIX: no-follow, non-blocking opening and a check of
// what was opened before anything is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "download/record_file.h"

namespace tamberlo {
namespace {

// Wraps the current errno, so it must run straight after the failing call and before a close or
// unlink that could overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// Passed to open with O_CREAT, which still clears the bits set in the process umask.
constexpr mode_t kRecordMode = 0666;

// A write may take fewer bytes than asked, so the loop drops what was written and repeats until
// nothing is left. A write cut off by a signal (EINTR) is retried, not reported.
bool write_all(int descriptor, std::string_view bytes, std::error_code& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = last_error();
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

// Hands the file to take piece by piece. take returning false stops early but still gives read.
// size gets the measured length on too_large, otherwise the bytes actually read. error is set only
// for failed.
PlainFileRead read_plain_file_pieces(const std::filesystem::path& file, std::uintmax_t max_bytes,
                                     const FilePieces& take, std::uintmax_t* size,
                                     std::error_code& error) {
  // Non-blocking, so a FIFO planted under the name does not wait for a writer for ever.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return PlainFileRead::missing;
    // O_NOFOLLOW makes a symlink under the name fail with ELOOP. Such names, like those giving
    // ENXIO, count as not_regular and leave error untouched.
    if (errno == ELOOP || errno == ENXIO) return PlainFileRead::not_regular;
    error = last_error();
    return PlainFileRead::failed;
  }
  struct stat status {};
  PlainFileRead outcome = PlainFileRead::read;
  // fstat checks the descriptor, not the name, so what is judged is the very file that was opened.
  if (::fstat(descriptor, &status) != 0) {
    error = last_error();
    outcome = PlainFileRead::failed;
  } else if (!S_ISREG(status.st_mode)) {
    outcome = PlainFileRead::not_regular;
  } else if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
    if (size != nullptr) *size = static_cast<std::uintmax_t>(status.st_size);
    outcome = PlainFileRead::too_large;
  } else {
    std::vector<char> buffer(file_piece_bytes(static_cast<std::uintmax_t>(status.st_size)));
    std::uintmax_t total = 0;
    for (;;) {
      const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
      // An interrupted read is retried without counting anything.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = last_error();
        outcome = PlainFileRead::failed;
        break;
      }
      if (got == 0) break;
      total += static_cast<std::uintmax_t>(got);
      // Grown since it was measured: still capped.
      if (total > max_bytes) {
        outcome = PlainFileRead::too_large;
        break;
      }
      if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) break;
    }
    // This may differ from st_size if the file changed, or if take stopped early.
    if (size != nullptr) *size = total;
  }
  ::close(descriptor);
  return outcome;
}

bool replace_plain_file(const std::filesystem::path& file, std::string_view content,
                        std::error_code& error, FileFlush flush) {
  const std::string fresh = file.string() + ".new";
  int descriptor = -1;
  // O_EXCL never opens an existing name. Only the first EEXIST unlinks it, so a name that appears
  // again between attempts fails the second attempt.
  for (int attempt = 0; attempt < 2 && descriptor < 0; ++attempt) {
    descriptor =
        ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kRecordMode);
    // A leftover of a killed run, or something planted: the name goes (a symlink itself,
    // never what it points at), the file is made afresh.
    if (descriptor < 0 && errno == EEXIST && attempt == 0) ::unlink(fresh.c_str());
  }
  if (descriptor < 0) {
    error = last_error();
    return false;
  }
  bool written = write_all(descriptor, content, error);
  // EINVAL and EROFS from fsync count as success: the file cannot be synced there, and the bytes
  // are already written.
  if (written && flush == FileFlush::before_rename && ::fsync(descriptor) != 0 &&
      errno != EINVAL && errno != EROFS) {
    error = last_error();
    written = false;
  }
  // A close error counts only when nothing failed before, so the first error is the one kept.
  if (::close(descriptor) != 0 && written) {
    error = last_error();
    written = false;
  }
  // rename replaces the target in one step, so a reader sees either the old content or the new.
  if (written && ::rename(fresh.c_str(), file.c_str()) != 0) {
    error = last_error();
    written = false;
  }
  // Any failure removes the .new file; error already holds the cause.
  if (!written) ::unlink(fresh.c_str());
  return written;
}

AppendOnlyFile::AppendOnlyFile() = default;
AppendOnlyFile::~AppendOnlyFile() { close(); }

// Opens only an existing file (no O_CREAT). O_NONBLOCK keeps a FIFO from hanging the open before
// fstat rejects it.
bool AppendOnlyFile::open(const std::filesystem::path& file, std::error_code& error) {
  close();
  const int descriptor =
      ::open(file.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    error = last_error();
    return false;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = std::make_error_code(std::errc::invalid_argument);
    ::close(descriptor);
    return false;
  }
  // Set only on success, so after a failed open is_open stays false.
  descriptor_ = descriptor;
  return true;
}

bool AppendOnlyFile::is_open() const { return descriptor_ >= 0; }

bool AppendOnlyFile::append(std::string_view bytes, std::error_code& error) {
  if (descriptor_ < 0) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return false;
  }
  return write_all(descriptor_, bytes, error);
}

// Resetting to -1 lets the destructor and repeated calls run without closing twice.
void AppendOnlyFile::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

}  // namespace tamberlo
