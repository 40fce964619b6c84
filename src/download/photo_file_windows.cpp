// SPDX-License-Identifier: GPL-3.0-or-later
// The download's dealings with the operating system on Windows: the twin of
// photo_file_posix.cpp. Every file call is the wide one with an extended-length path, so
// Chinese names and paths beyond MAX_PATH work whatever the system's code page.
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>

#include "download/background_thread.h"
#include "download/folder_naming.h"
#include "download/part_files.h"
#include "download/photo_file.h"
#include "download/temporary_photo_file.h"
#include "files/disk_file_windows.h"
#include "text/windows_path.h"

namespace tamberlo {
namespace {

constexpr int kNameDraws = 100;

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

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

bool is_name_taken(DWORD error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace

struct TemporaryPhotoFile::Handle {
  std::filesystem::path path;
  HANDLE file = INVALID_HANDLE_VALUE;
};

TemporaryPhotoFile::TemporaryPhotoFile(const std::filesystem::path& folder, PartFiles* parts)
    : handle_(std::make_unique<Handle>()), parts_(parts) {
  // Made known as the downloader's own before it exists, so that the clean-up of leftovers in
  // the folder (another album's download, at the same moment) never takes it.
  for (int draw = 0; draw < kNameDraws; ++draw) {
    handle_->path = folder / part_file_name();
    if (parts_ != nullptr) parts_->opened(handle_->path);
    // CREATE_NEW fails on an existing name. No other program reads half a photo; deleting is
    // shared, so that a process ending at once can still mark its own photos for removal.
    handle_->file =
        CreateFileW(extended_length_path(handle_->path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_->file != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    error_ = last_error();
    if (parts_ != nullptr) parts_->closed(handle_->path);
    if (!is_name_taken(error)) break;
  }
  created_ = handle_->file != INVALID_HANDLE_VALUE;
  if (created_) error_.clear();
}

TemporaryPhotoFile::~TemporaryPhotoFile() {
  if (handle_->file != INVALID_HANDLE_VALUE) CloseHandle(handle_->file);
  if (created_ && !placed_) DeleteFileW(extended_length_path(handle_->path).c_str());
  if (created_ && parts_ != nullptr) parts_->closed(handle_->path);
}

bool TemporaryPhotoFile::append(std::string_view bytes) {
  const HANDLE file = handle_->file;
  if (file == INVALID_HANDLE_VALUE) return false;
  return tamberlo::write_all(file, bytes, error_);
}

bool TemporaryPhotoFile::finish() {
  HANDLE& file = handle_->file;
  if (file == INVALID_HANDLE_VALUE) return false;
  // On the disk before it gets its name: after a power loss the photo is there whole or not
  // at all.
  if (!FlushFileBuffers(file)) {
    error_ = last_error();
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    return false;
  }
  const bool closed = CloseHandle(file) != 0;
  file = INVALID_HANDLE_VALUE;
  if (!closed) error_ = last_error();
  written_ = closed;
  return written_;
}

std::filesystem::path TemporaryPhotoFile::location() const { return handle_->path; }

bool TemporaryPhotoFile::place_at(const std::filesystem::path& target, std::error_code& error) {
  placed_ = move_without_replacing(handle_->path, target, error);
  return placed_;
}

bool move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& target,
                            std::error_code& error) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name, as renameat2 with
  // RENAME_NOREPLACE does; WRITE_THROUGH returns once the new name is on the disk. A reparse
  // point is moved as itself.
  if (MoveFileExW(extended_length_path(from).c_str(), extended_length_path(target).c_str(),
                  MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  const DWORD reason = GetLastError();
  error = is_name_taken(reason) ? std::make_error_code(std::errc::file_exists) : last_error();
  return false;
}

void TemporaryPhotoFile::flush_folder(const std::filesystem::path& /*folder*/) {
  // Windows makes names durable with the move itself (MOVEFILE_WRITE_THROUGH); a folder cannot
  // be flushed as a file.
}

std::filesystem::path program_folder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) {
      std::error_code error;
      return std::filesystem::current_path(error);
    }
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

void run_as_background_thread() {
  // Windows' background mode also lowers the thread's disk priority, which would slow the
  // writing itself: the writer keeps the normal priority here.
}

}  // namespace tamberlo
