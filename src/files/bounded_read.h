// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "files/file_handle.h"
#include "text/outcome.h"

// A file read bounded before a byte is read: only a regular file, never a FIFO (which would
// wait for a writer for ever), a device (/dev/zero never ends) or a folder, and only up to a
// cap. The bookkeeping files of a backup, the photos its pages are made from and what the user
// names on the command line (owner lists, cookie files) are read through here. The operating
// system's side is in bounded_read_posix.cpp and bounded_read_windows.cpp.
namespace tamberlo {

// Why a file was not read. The failure's reason is the system's words for `failed` (and for a
// read cut off by an error), empty for the others.
enum class ReadFailure {
  missing,      // nothing by that name
  not_regular,  // a directory, a FIFO, a device, a refused symlink: not read
  too_large,    // above the cap: not read
  failed,       // the system's error
};

enum class FileLinks {
  refuse,  // inside a backup: a planted symlink is never followed
  follow,  // a file the user names: a link to a regular file is as good as the file
};

template <typename T>
using ReadOutcome = Outcome<T, ReadFailure>;

// The whole of a regular file of at most max_bytes, read without waiting on a FIFO or a device.
ReadOutcome<std::string> read_plain_file(const std::filesystem::path& file,
                                         std::uintmax_t max_bytes,
                                         FileLinks links = FileLinks::refuse);

// A regular file read in pieces on read_plain_file's terms, so that memory does not grow with
// the file (a photo of hundreds of megabytes).
class PlainFileReader final {
 public:
  // Done when the file is open and held at most max_bytes when it was opened.
  ReadOutcome<void> open(const std::filesystem::path& file, std::uintmax_t max_bytes,
                         FileLinks links = FileLinks::refuse);
  // Up to `capacity` bytes: their count, 0 at the end; too_large once the file has grown
  // beyond max_bytes since it was opened.
  ReadOutcome<std::size_t> read(char* buffer, std::size_t capacity);
  void close() { file_.close(); }
  // The file's size when it was opened (also when it was too large to be read).
  std::uintmax_t size() const { return size_; }

 private:
  ReadOutcome<std::size_t> read_from_system(char* buffer, std::size_t capacity);

  FileHandle file_;
  std::uintmax_t max_bytes_ = 0;
  std::uintmax_t taken_ = 0;
  std::uintmax_t size_ = 0;
};

// Large enough that reading costs little beside the work done on the bytes.
inline constexpr std::size_t kFilePieceBytes = std::size_t{1} << 20;
// The piece to read a file of this size with: a small file's whole and one byte more (which
// finds the end), a large file's in pieces of kFilePieceBytes.
inline std::size_t file_piece_bytes(std::uintmax_t file_size) {
  return file_size < kFilePieceBytes ? static_cast<std::size_t>(file_size) + 4096 : kFilePieceBytes;
}
using FilePieces = std::function<bool(std::string_view piece)>;

// A file read through PlainFileReader and handed over piece by piece, so that no more than one
// piece is ever held however large the file is. `take` returning false ends the reading there
// (the caller was asked to stop), which is no failure. The bytes read; a file above max_bytes
// is refused before its first byte is read, and its size then given in `*too_large_size`.
ReadOutcome<std::uintmax_t> read_plain_file_pieces(const std::filesystem::path& file,
                                                   std::uintmax_t max_bytes, const FilePieces& take,
                                                   std::uintmax_t* too_large_size = nullptr);

}  // namespace tamberlo
