// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace tamberlo {

class PartFiles;

// A photo written under a temporary name in its album folder (".tamberlo-photo-*.part") and
// moved to its own name without replacing anything. Dropped before it was placed, it removes
// its file. This is the download's one dealing with the operating system's files; a port to
// another system gives it another implementation (photo_file_posix.cpp holds this one).
class TemporaryPhotoFile final {
 public:
  // Made known to `parts` while it exists (null: to none).
  TemporaryPhotoFile(const std::filesystem::path& folder, PartFiles* parts);
  ~TemporaryPhotoFile();
  TemporaryPhotoFile(const TemporaryPhotoFile&) = delete;
  TemporaryPhotoFile& operator=(const TemporaryPhotoFile&) = delete;

  // The next bytes, written (not yet flushed); false when the file cannot take them.
  bool append(std::string_view bytes);
  // Every byte appended flushed to the disk, then the file closed.
  bool finish();
  // Both at once.
  bool write_all(std::string_view body) { return append(body) && finish(); }
  // Where the file is, until it is placed.
  std::filesystem::path location() const;
  // Moves the finished file to target unless a file of that name exists already.
  bool place_at(const std::filesystem::path& target, std::error_code& error);
  bool written() const { return written_; }
  std::error_code error() const { return error_; }

  // Makes a new name in the folder durable (flushes the folder itself).
  static void flush_folder(const std::filesystem::path& folder);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  PartFiles* parts_;
  bool created_ = false;
  bool placed_ = false;
  bool written_ = false;
  std::error_code error_;
};

}  // namespace tamberlo
