// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/part_files.h"

#include <mutex>
#include <set>
#include <string>

#include "download/folder_entries.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

constexpr std::string_view kPartPrefix = ".tamberlo-photo-";
constexpr std::string_view kPartSuffix = ".part";

struct OpenParts {
  std::mutex mutex;
  std::set<std::filesystem::path> paths;
};

OpenParts& open_parts() {
  static OpenParts parts;
  return parts;
}

}  // namespace

bool is_part_file_name(std::string_view file_name) {
  return file_name.size() > kPartPrefix.size() + kPartSuffix.size() &&
         file_name.starts_with(kPartPrefix) && file_name.ends_with(kPartSuffix);
}

void part_file_opened(const std::filesystem::path& file) {
  OpenParts& parts = open_parts();
  std::lock_guard lock(parts.mutex);
  parts.paths.insert(file.lexically_normal());
}

void part_file_closed(const std::filesystem::path& file) {
  OpenParts& parts = open_parts();
  std::lock_guard lock(parts.mutex);
  parts.paths.erase(file.lexically_normal());
}

int remove_leftover_part_files(const std::filesystem::path& folder) {
  int removed = 0;
  OpenParts& parts = open_parts();
  for (const FolderEntry& entry : folder_entries(folder)) {
    if (!entry.regular_file || !is_part_file_name(utf8_from_path(entry.path.filename()))) {
      continue;
    }
    std::lock_guard lock(parts.mutex);
    if (parts.paths.contains(entry.path.lexically_normal())) continue;
    std::error_code error;
    if (remove_folder_file(entry.path, error)) ++removed;
  }
  return removed;
}

int remove_own_part_files() {
  OpenParts& parts = open_parts();
  std::lock_guard lock(parts.mutex);
  int removed = 0;
  std::error_code error;
  for (const std::filesystem::path& file : parts.paths) {
    if (remove_folder_file(file, error)) ++removed;
  }
  return removed;
}

}  // namespace tamberlo
