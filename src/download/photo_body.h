// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// Whether the bytes an image host answered are a whole picture. A status of 200 says nothing of
// the body: a host can answer an HTML page, or a connection without a length can end half-way
// through a photo and still look like a finished answer.
namespace tamberlo {

enum class PhotoBody {
  picture,      // JPEG, PNG, GIF, WebP or BMP, whole as far as its format tells
  not_picture,  // none of those formats by its leading bytes
  incomplete,   // one of those formats, cut short
};

PhotoBody check_photo_body(std::string_view body);

}  // namespace tamberlo
