// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include "text/text.h"

// An album cover as the list draws it: 100 × 100. Decoding and scaling run on the worker that
// fetched the picture, so the window thread only shows it.
namespace tamberlo {

// A null image when the bytes are empty or no picture.
QImage decode_cover(const Bytes& picture_bytes);

}  // namespace tamberlo
