// SPDX-License-Identifier: GPL-3.0-or-later
// What the bookkeeping files do the same on every system, over the system's part in
// record_file_posix.cpp and record_file_windows.cpp.
#include "download/record_file.h"

namespace tamberlo {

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
                              std::string& content, std::error_code& error) {
  content.clear();
  PlainFileReader reader;
  const PlainFileRead opened = reader.open(file, max_bytes, error);
  if (opened != PlainFileRead::read) return opened;
  char buffer[65536];
  for (;;) {
    const std::ptrdiff_t got = reader.read(buffer, sizeof buffer, error);
    if (got == 0) return PlainFileRead::read;
    if (got < 0) {
      content.clear();
      return error == std::errc::file_too_large ? PlainFileRead::too_large
                                                : PlainFileRead::failed;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

bool make_plain_folder(const std::filesystem::path& folder, std::error_code& error) {
  if (is_link(folder)) {
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return false;
  }
  if (std::filesystem::create_directory(folder, error)) return true;
  if (error == std::errc::file_exists) error = std::make_error_code(std::errc::not_a_directory);
  if (error) return false;
  // Something stands there already: a folder made meanwhile, or a file.
  if (is_link(folder)) {
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return false;
  }
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))) {
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

bool replace_file_refusing_links(const std::filesystem::path& file, std::string_view content,
                                 std::error_code& error, FileFlush flush) {
  if (is_link(file) || is_link(file.parent_path())) {
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return false;
  }
  return replace_plain_file(file, content, error, flush);
}

}  // namespace tamberlo
