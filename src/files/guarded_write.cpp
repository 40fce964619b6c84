// SPDX-License-Identifier: GPL-3.0-or-later
// What the bookkeeping files do the same on every system, over the system's part in
// guarded_write_posix.cpp and guarded_write_windows.cpp.
#include "files/guarded_write.h"

namespace tamberlo {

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
