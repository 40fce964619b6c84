// SPDX-License-Identifier: GPL-3.0-or-later
// What the bounded read does the same on every system, over the system's part in
// bounded_read_posix.cpp and bounded_read_windows.cpp.
#include "files/bounded_read.h"

#include <vector>

namespace tamberlo {

ReadOutcome<std::size_t> PlainFileReader::read(char* buffer, std::size_t capacity) {
  // This covers a reader that was never opened, whose open failed, or that was closed.
  if (!file_.is_open()) {
    return failure(ReadFailure::failed,
                   std::make_error_code(std::errc::bad_file_descriptor).message());
  }
  ReadOutcome<std::size_t> got = read_from_system(buffer, capacity);
  // A failure or the end of the file is passed on as it is, and taken_ does not change.
  if (!got || *got == 0) return got;
  taken_ += *got;
  // Grown since it was measured: still capped.
  if (taken_ > max_bytes_) return failure(ReadFailure::too_large);
  return got;
}

ReadOutcome<std::string> read_plain_file(const std::filesystem::path& file,
                                         std::uintmax_t max_bytes, FileLinks links) {
  PlainFileReader reader;
  if (ReadOutcome<void> opened = reader.open(file, max_bytes, links); !opened) {
    return opened.failure();
  }
  std::string content;
  char buffer[65536];
  for (;;) {
    const ReadOutcome<std::size_t> got = reader.read(buffer, sizeof buffer);
    if (!got) return got.failure();
    // A read of 0 bytes is the end of the file.
    if (*got == 0) return content;
    content.append(buffer, *got);
  }
}

ReadOutcome<std::uintmax_t> read_plain_file_pieces(const std::filesystem::path& file,
                                                   std::uintmax_t max_bytes, const FilePieces& take,
                                                   std::uintmax_t* too_large_size) {
  PlainFileReader reader;
  if (ReadOutcome<void> opened = reader.open(file, max_bytes); !opened) {
    // open records the size before it refuses a file as too large, so reader.size() is meaningful
    // here.
    if (opened.kind() == ReadFailure::too_large && too_large_size != nullptr) {
      *too_large_size = reader.size();
    }
    return opened.failure();
  }
  // A 10-byte file gets a 4106-byte buffer, so one read takes it all and the next finds the end.
  std::vector<char> buffer(file_piece_bytes(reader.size()));
  std::uintmax_t total = 0;
  for (;;) {
    const ReadOutcome<std::size_t> got = reader.read(buffer.data(), buffer.size());
    if (!got) {
      if (got.kind() == ReadFailure::too_large && too_large_size != nullptr) {
        *too_large_size = total;
      }
      return got.failure();
    }
    if (*got == 0) return total;
    total += *got;
    // The piece that take refused is already counted in total.
    if (!take(std::string_view(buffer.data(), *got))) return total;
  }
}

}  // namespace tamberlo
