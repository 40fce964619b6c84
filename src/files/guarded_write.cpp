// SPDX-License-Identifier: GPL-3.0-or-later
// What the bookkeeping files do the same on every system, over the system's part in
// guarded_write_posix.cpp and guarded_write_windows.cpp.
#include "files/guarded_write.h"

namespace tamberlo {

WriteOutcome make_plain_folder(const std::filesystem::path& folder) {
  const auto link_refused = [] {
    return write_failure(std::make_error_code(std::errc::too_many_symbolic_link_levels));
  };
  if (is_link(folder)) return link_refused();
  std::error_code error;
  if (std::filesystem::create_directory(folder, error)) return {};
  if (error == std::errc::file_exists) error = std::make_error_code(std::errc::not_a_directory);
  if (error) return write_failure(error);
  // Something stands there already: a folder made meanwhile, or a file.
  if (is_link(folder)) return link_refused();
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))) {
    return write_failure(error ? error : std::make_error_code(std::errc::not_a_directory));
  }
  return {};
}

WriteOutcome replace_file_refusing_links(const std::filesystem::path& file,
                                         std::string_view content, FileFlush flush) {
  if (is_link(file) || is_link(file.parent_path())) {
    return write_failure(std::make_error_code(std::errc::too_many_symbolic_link_levels));
  }
  return replace_plain_file(file, content, flush);
}

}  // namespace tamberlo
