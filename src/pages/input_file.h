// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "files/bounded_read.h"

namespace tamberlo::pages {

// What kept a file the pages are made from (album.json, a photo) from being read, for the
// report and the pages, naming the file as `what`.
std::string read_problem(const Failure<ReadFailure>& failed, std::string_view what);

// What kept a page, a thumbnail or one of their folders from being written, naming it: no room,
// no permission, a symlink planted under its name.
std::string write_problem(const std::filesystem::path& file, const std::error_code& error);

}  // namespace tamberlo::pages
