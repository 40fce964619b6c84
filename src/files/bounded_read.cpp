// SPDX-License-Identifier: GPL-3.0-or-later
// What the bounded read does the same on every system, over the system's part in
// bounded_read_posix.cpp and bounded_read_windows.cpp.
#include "files/bounded_read.h"

#include <vector>

namespace tamberlo {

PlainFileReader::PlainFileReader() = default;
PlainFileReader::~PlainFileReader() { close(); }

std::ptrdiff_t PlainFileReader::read(char* buffer, std::size_t capacity, std::error_code& error) {
  if (handle_ == -1) {
    error = std::make_error_code(std::errc::bad_file_descriptor);
    return -1;
  }
  const std::ptrdiff_t got = read_from_system(buffer, capacity, error);
  if (got <= 0) return got;
  taken_ += static_cast<std::uintmax_t>(got);
  // Grown since it was measured: still capped.
  if (taken_ > max_bytes_) {
    error = std::make_error_code(std::errc::file_too_large);
    return -1;
  }
  return got;
}

PlainFileRead read_plain_file(const std::filesystem::path& file, std::uintmax_t max_bytes,
                              std::string& content, std::error_code& error, FileLinks links) {
  content.clear();
  PlainFileReader reader;
  const PlainFileRead opened = reader.open(file, max_bytes, error, links);
  if (opened != PlainFileRead::read) return opened;
  char buffer[65536];
  for (;;) {
    const std::ptrdiff_t got = reader.read(buffer, sizeof buffer, error);
    if (got == 0) return PlainFileRead::read;
    if (got < 0) {
      content.clear();
      return error == std::errc::file_too_large ? PlainFileRead::too_large : PlainFileRead::failed;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

PlainFileRead read_plain_file_pieces(const std::filesystem::path& file, std::uintmax_t max_bytes,
                                     const FilePieces& take, std::uintmax_t* size,
                                     std::error_code& error) {
  PlainFileReader reader;
  const PlainFileRead opened = reader.open(file, max_bytes, error);
  if (opened == PlainFileRead::too_large && size != nullptr) *size = reader.size();
  if (opened != PlainFileRead::read) return opened;
  std::vector<char> buffer(file_piece_bytes(reader.size()));
  std::uintmax_t total = 0;
  PlainFileRead outcome = PlainFileRead::read;
  for (;;) {
    const std::ptrdiff_t got = reader.read(buffer.data(), buffer.size(), error);
    if (got == 0) break;
    if (got < 0) {
      outcome =
          error == std::errc::file_too_large ? PlainFileRead::too_large : PlainFileRead::failed;
      break;
    }
    total += static_cast<std::uintmax_t>(got);
    if (!take(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) break;
  }
  if (size != nullptr) *size = total;
  return outcome;
}

}  // namespace tamberlo
