// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

// The temporary files photos are written to before they get their names
// (".tamberlo-photo-*.part"). A run that was killed leaves its file behind; the next run in that
// folder removes it, except the ones this process is writing at that moment (several albums may
// be downloaded at once).
namespace tamberlo {

bool is_part_file_name(std::string_view file_name);

// Kept by the temporary photo file while it exists.
void part_file_opened(const std::filesystem::path& file);
void part_file_closed(const std::filesystem::path& file);

// Removes the leftovers in the folder; returns how many went.
int remove_leftover_part_files(const std::filesystem::path& folder);

// Removes every temporary file this process is writing, for a process about to end at once (a
// second Ctrl+C) that will not unwind to its files' own clean-up; returns how many went.
int remove_own_part_files();

}  // namespace tamberlo
