// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

#include "about/about.h"

// The window's word about itself: its version, its licence and the libraries it runs with.
namespace tamberlo {

// Qt as loaded at run time, then the core's libraries.
std::vector<LibraryVersion> window_library_versions();

// The help page's lines: version, licence, libraries.
QString help_page_about_text();

}  // namespace tamberlo
