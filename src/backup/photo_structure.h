// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tamberlo {

// Whether a saved photo's bytes still hold a whole picture. A JPEG is walked from its start
// marker through every segment's length up to its scan data, which must end with the end
// marker; a PNG chunk by chunk up to its end chunk; the other formats the program accepts
// (GIF, WebP, BMP) only as far as their header and last bytes tell.
enum class PhotoStructure { whole, broken };

PhotoStructure check_photo_structure(std::string_view bytes);

}  // namespace tamberlo
