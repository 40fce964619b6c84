// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

// The album folder's small bookkeeping files (the record of saved photos), read and written so
// that nothing planted in the folder can make the download hang, crash or write elsewhere: a
// symlink is never followed, only a regular file is read, and a new file is always created
// afresh. The operating system's side of it is in record_file_posix.cpp.
namespace tamberlo {

enum class PlainFileRead {
  read,         // content holds the whole file
  missing,      // nothing by that name
  not_regular,  // a directory, a FIFO, a device, a symlink: not read
  too_large,    // above the cap: not read
  failed,       // the system's error
};

// Reads a regular file of at most max_bytes, without following a symlink or waiting on a FIFO.
PlainFileRead read_plain_file(const std::filesystem::path& file, std::uintmax_t max_bytes,
                              std::string& content, std::error_code& error);

// The same file handed over piece by piece, so that no more than one piece is ever held
// however large the file is. `take` returning false ends the reading there (the caller was
// asked to stop); the outcome is then `read`. A file above max_bytes is refused before its
// first byte is read, and its size given in `*size`.
// Large enough that reading costs little beside the work done on the bytes.
inline constexpr std::size_t kFilePieceBytes = std::size_t{1} << 20;
// The piece to read a file of this size with: a small file's whole and one byte more (which
// finds the end), a large file's in pieces of kFilePieceBytes.
inline std::size_t file_piece_bytes(std::uintmax_t file_size) {
  return file_size < kFilePieceBytes ? static_cast<std::size_t>(file_size) + 4096 : kFilePieceBytes;
}
using FilePieces = std::function<bool(std::string_view piece)>;
PlainFileRead read_plain_file_pieces(const std::filesystem::path& file, std::uintmax_t max_bytes,
                                     const FilePieces& take, std::uintmax_t* size,
                                     std::error_code& error);

// Whether replace_plain_file waits for the bytes to reach the disk before the rename. A file
// that can be made again (a thumbnail) is not worth the wait.
enum class FileFlush { before_rename, none };

// Puts a file of exactly this content at `file`, replacing what is there: written whole and
// flushed under the name with ".new" appended (created exclusively, never through a symlink
// planted there), then moved in place, so a crash leaves the old or the new file.
bool replace_plain_file(const std::filesystem::path& file, std::string_view content,
                        std::error_code& error, FileFlush flush = FileFlush::before_rename);

// A regular file lines are appended to; a symlink or anything but a regular file is refused.
class AppendOnlyFile final {
 public:
  AppendOnlyFile();
  ~AppendOnlyFile();
  AppendOnlyFile(const AppendOnlyFile&) = delete;
  AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

  // The file must exist already.
  bool open(const std::filesystem::path& file, std::error_code& error);
  bool is_open() const;
  // Every byte handed to the system before it returns, in one write where it can.
  bool append(std::string_view bytes, std::error_code& error);
  void close();

 private:
  int descriptor_ = -1;
};

}  // namespace tamberlo
