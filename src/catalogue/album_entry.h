// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/text.h"

// One album of an owner, as the album list names it. Texts are GBK.
namespace tamberlo {

enum class AlbumAccess {
  granted,       // the data address is known: the album can be downloaded
  needs_access,  // the service withholds the album until the user opens it in the browser
};

struct AlbumEntry {
  int serial = 0;      // 1-based, in the order the service lists the albums
  Text name;           // as listed (blanks kept)
  Text listed_count;   // the photo count the list gives, as text
  Text id;             // decimal digits
  AlbumAccess access = AlbumAccess::needs_access;
  Text data_address;   // without "http://"; empty while the service withholds the album
  Text cover_address;  // "http://" and the cover host; empty when the list names no usable cover
};

}  // namespace tamberlo
