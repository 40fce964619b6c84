// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/part_files.h"

#include <string>

#include "download/folder_entries.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

constexpr std::string_view kPartPrefix = ".tamberlo-photo-";
constexpr std::string_view kPartSuffix = ".part";

}  // namespace

// There must be something between prefix and suffix, so ".tamberlo-photo-.part" alone is not a
// part file.
bool is_part_file_name(std::string_view file_name) {
  return file_name.size() > kPartPrefix.size() + kPartSuffix.size() &&
         file_name.starts_with(kPartPrefix) && file_name.ends_with(kPartSuffix);
}

void PartFiles::opened(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  // Normalized so that remove_leftovers finds this file even when a listing spells its path
  // another way, such as "a/./b" for "a/b".
  paths_.insert(file.lexically_normal());
}

void PartFiles::closed(const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  paths_.erase(file.lexically_normal());
}

int PartFiles::remove_leftovers(const std::filesystem::path& folder) {
  int removed = 0;
  for (const FolderEntry& entry : folder_entries(folder)) {
    if (!entry.regular_file || !is_part_file_name(utf8_from_path(entry.path.filename()))) {
      continue;
    }
    // The lock covers the check and the removal together, so a file that opened() records cannot
    // be removed between them.
    std::lock_guard lock(mutex_);
    if (paths_.contains(entry.path.lexically_normal())) continue;
    std::error_code error;
    // A file that cannot be removed is skipped and not counted.
    if (remove_folder_file(entry.path, error)) ++removed;
  }
  return removed;
}

int PartFiles::remove_own() {
  // The lock is held for the whole loop, so no file is added or dropped meanwhile; paths_ itself
  // is not changed.
  std::lock_guard lock(mutex_);
  int removed = 0;
  std::error_code error;
  for (const std::filesystem::path& file : paths_) {
    if (remove_folder_file(file, error)) ++removed;
  }
  return removed;
}

}  // namespace tamberlo
