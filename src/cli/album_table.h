// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/album_entry.h"

// The owner's albums as the terminal shows them, in UTF-8.
namespace tamberlo::cli {

// One line per album under a heading, columns aligned for a terminal (a CJK character takes
// two cells); control characters in the service's texts are shown as "?".
std::string album_table(const std::vector<AlbumEntry>& albums);
nlohmann::json album_json(const std::vector<AlbumEntry>& albums);

}  // namespace tamberlo::cli
