// SPDX-License-Identifier: GPL-3.0-or-later
#include "scratch_folder.h"

#include "download/saved_record.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tamberlo::testing {

std::vector<std::string> files_below(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Each album folder's record of saved photos is told apart from the photos.
    if (entry.is_regular_file() && entry.path().filename() != kSavedRecordName) {
      names.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tamberlo::testing
