// The download's dealings with the operating system: POSIX files. A port to another system
// replaces this file and nothing else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "download/temporary_photo_file.h"

namespace tamberlo {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// The process's file mode mask. Linux shows it in /proc without changing it; elsewhere it can
// only be read by setting it, which other threads creating files at that moment would notice.
mode_t file_mode_mask() {
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    unsigned int mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// mkstemps makes the file readable by its owner only; a saved photo gets the usual permissions,
// as any file the user's programs write (0666 less the umask).
mode_t photo_file_mode() {
  static const mode_t mode = static_cast<mode_t>(0666 & ~file_mode_mask());
  return mode;
}

}  // namespace

struct TemporaryPhotoFile::Handle {
  std::string path;
  int descriptor = -1;
};

TemporaryPhotoFile::TemporaryPhotoFile(const std::filesystem::path& folder)
    : handle_(std::make_unique<Handle>()) {
  handle_->path = (folder / ".tamberlo-photo-XXXXXX.part").string();
  handle_->descriptor = ::mkstemps(handle_->path.data(), 5);
  if (handle_->descriptor < 0) error_ = last_error();
  if (handle_->descriptor >= 0) ::fchmod(handle_->descriptor, photo_file_mode());
  created_ = handle_->descriptor >= 0;
}

TemporaryPhotoFile::~TemporaryPhotoFile() {
  if (handle_->descriptor >= 0) ::close(handle_->descriptor);
  if (created_ && !placed_) ::unlink(handle_->path.c_str());
}

bool TemporaryPhotoFile::write_all(std::string_view body) {
  int& descriptor = handle_->descriptor;
  if (descriptor < 0) return false;
  while (!body.empty()) {
    const ssize_t written = ::write(descriptor, body.data(), body.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = last_error();
      return false;
    }
    body.remove_prefix(static_cast<std::size_t>(written));
  }
  // On the disk before it gets its name: after a power loss the photo is there whole or not
  // at all.
  if (::fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) {
    error_ = last_error();
    ::close(descriptor);
    descriptor = -1;
    return false;
  }
  const int closed = ::close(descriptor);
  descriptor = -1;
  if (closed != 0) error_ = last_error();
  written_ = closed == 0;
  return written_;
}

bool TemporaryPhotoFile::place_at(const std::filesystem::path& target, std::error_code& error) {
  const char* from = handle_->path.c_str();
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    placed_ = true;
    return true;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    // File systems without the no-replace move: a hard link fails on an existing name too.
    if (::link(from, target.c_str()) == 0) {
      ::unlink(from);
      placed_ = true;
      return true;
    }
  }
  error = last_error();
  return false;
}

void TemporaryPhotoFile::flush_folder(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace tamberlo
