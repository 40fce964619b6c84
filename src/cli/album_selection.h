// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "catalogue/album_entry.h"

// Which of the owner's albums a download takes, by the serial numbers the list shows.
namespace tamberlo::cli {

// "1,3,4" (blanks around the numbers allowed) into the serial numbers, in the order given and
// without repeats; nullopt when an item is empty or not a positive decimal number.
std::optional<std::vector<int>> parse_serial_numbers(std::string_view text);

struct Selection {
  std::vector<AlbumEntry> chosen;  // in list order
  std::vector<int> unknown;        // serial numbers no album carries
};

// Without serial numbers: every album whose access has been obtained, as the list ticks them.
// With them: exactly those albums; nothing is chosen when a number is unknown, so a mistyped
// number never starts a download of the rest.
Selection choose_albums(const std::vector<AlbumEntry>& albums,
                        const std::optional<std::vector<int>>& serials);

// The chosen albums the download passes over: no album-data address (or no count) yet.
std::vector<const AlbumEntry*> not_downloadable(const std::vector<AlbumEntry>& chosen);

}  // namespace tamberlo::cli
