// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>

// The temporary files photos are written to before they get their names
// (".tamberlo-photo-*.part"). A run that was killed leaves its file behind; the next run in that
// folder removes it, except the ones being written at that moment (several albums may be
// downloaded at once).
namespace tamberlo {

bool is_part_file_name(std::string_view file_name);

// The temporary files one downloader (a batch, a repair, the front end that runs them) is
// writing. Every member is thread-safe.
class PartFiles final {
 public:
  // Kept by the temporary photo file while it exists.
  void opened(const std::filesystem::path& file);
  void closed(const std::filesystem::path& file);

  // Removes the leftovers in the folder, none of these; returns how many went.
  int remove_leftovers(const std::filesystem::path& folder);

  // Removes every temporary file being written, for a process about to end at once (a second
  // Ctrl+C) that will not unwind to its files' own clean-up; returns how many went.
  int remove_own();

 private:
  std::mutex mutex_;
  std::set<std::filesystem::path> paths_;
};

}  // namespace tamberlo
