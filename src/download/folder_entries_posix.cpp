// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/folder_entries.h"

namespace tamberlo {

// Listing stops at the first error and returns the entries gathered so far.
std::vector<FolderEntry> folder_entries(const std::filesystem::path& folder) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind_error;
    // symlink_status looks at the link itself, so a link to a file is not regular; an entry whose
    // kind cannot be read is counted as not regular too.
    entries.push_back({it->path(), it->symlink_status(kind_error).type() ==
                                       std::filesystem::file_type::regular});
  }
  return entries;
}

bool remove_folder_file(const std::filesystem::path& file, std::error_code& error) {
  return std::filesystem::remove(file, error);
}

}  // namespace tamberlo
