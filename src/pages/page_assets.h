// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The one style sheet and the one script every page of an owner's backup shares, kept in the
// owner folder under hidden names. Both are the program's own, and nothing on the pages is
// fetched from anywhere but the backup itself.
namespace tamberlo::pages {

inline constexpr std::string_view kStyleSheetName = ".tamberlo-pages.css";
inline constexpr std::string_view kScriptName = ".tamberlo-pages.js";
inline constexpr std::string_view kPageName = "index.html";
inline constexpr std::string_view kThumbnailFolderName = ".thumbnails";

std::string_view style_sheet();
// The album page's viewer, a modal dialog: a click on a thumbnail shows the photo large with
// what the tile's data attributes tell of it, the arrow keys and sideways swipes step through
// the album, Esc, its close button and the browser's Back return to the grid. The address
// follows the photo shown (#photo-N), and an address naming a photo opens it. It reads the
// photos from the page's own links, so it needs no data file (a page opened from file://
// could not fetch one).
std::string_view viewer_script();

}  // namespace tamberlo::pages
