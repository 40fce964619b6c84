// SPDX-License-Identifier: GPL-3.0-or-later
// The download's dealings with the operating system: POSIX files and the writer thread's
// scheduling. A port to another system replaces this file and nothing else.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "download/background_thread.h"
#include "download/folder_naming.h"
#include "download/part_files.h"
#include "download/photo_file.h"
#include "download/temporary_photo_file.h"
#include "files/disk_file_posix.h"

namespace tamberlo {
namespace {

constexpr int kNameDraws = 100;

std::error_code last_error() { return {errno, std::generic_category()}; }

// ".tamberlo-photo-" and six random letters or digits, ".part".
std::string part_file_name() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator(std::random_device{}());
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string name = ".tamberlo-photo-";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(generator)];
  return name + ".part";
}

// A saved photo gets the usual permissions, as any file the user's programs write: this, less
// the umask, which the system takes off by itself.
constexpr mode_t kPhotoFileMode = 0666;

}  // namespace

struct TemporaryPhotoFile::Handle {
  std::string path;
  int descriptor = -1;
};

TemporaryPhotoFile::TemporaryPhotoFile(const std::filesystem::path& folder, PartFiles* parts)
    : handle_(std::make_unique<Handle>()), parts_(parts) {
  // Made known as the downloader's own before it exists, so that the clean-up of leftovers in
  // the folder (another album's download, at the same moment) never takes it.
  for (int draw = 0; draw < kNameDraws; ++draw) {
    handle_->path = (folder / part_file_name()).string();
    if (parts_ != nullptr) parts_->opened(handle_->path);
    handle_->descriptor =
        ::open(handle_->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPhotoFileMode);
    if (handle_->descriptor >= 0) break;
    error_ = last_error();
    if (parts_ != nullptr) parts_->closed(handle_->path);
    if (error_ != std::errc::file_exists) break;
  }
  created_ = handle_->descriptor >= 0;
  if (created_) error_.clear();
}

TemporaryPhotoFile::~TemporaryPhotoFile() {
  if (handle_->descriptor >= 0) ::close(handle_->descriptor);
  if (created_ && !placed_) ::unlink(handle_->path.c_str());
  if (created_ && parts_ != nullptr) parts_->closed(handle_->path);
}

bool TemporaryPhotoFile::append(std::string_view bytes) {
  const int descriptor = handle_->descriptor;
  if (descriptor < 0) return false;
  return tamberlo::write_all(descriptor, bytes, error_);
}

bool TemporaryPhotoFile::finish() {
  int& descriptor = handle_->descriptor;
  if (descriptor < 0) return false;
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

std::filesystem::path TemporaryPhotoFile::location() const { return handle_->path; }

bool TemporaryPhotoFile::place_at(const std::filesystem::path& target, std::error_code& error) {
  placed_ = move_without_replacing(handle_->path, target, error);
  return placed_;
}

bool move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& target,
                            std::error_code& error) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    // File systems without the no-replace move: a hard link fails on an existing name too.
    if (::link(from.c_str(), target.c_str()) == 0) {
      ::unlink(from.c_str());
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

std::filesystem::path program_folder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path(error);
  return program.parent_path();
}

void run_as_background_thread() {
#ifdef SCHED_BATCH
  // A batch thread never preempts the thread that wakes it; it still gets its fair share.
  const sched_param normal_priority{};
  ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &normal_priority);
#endif
}

}  // namespace tamberlo
