// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

#include "text/text.h"

// An album cover as the list keeps it: a thumbnail of 100 × 100, stored as JPEG bytes, so that
// thousands of covers take a few megabytes, not the pictures the image host sent. Decoding and
// scaling the sent picture run on the worker that fetched it.
namespace tamberlo {

// A null image when the bytes are empty or no picture.
QImage decode_cover(const Bytes& picture_bytes);
// The thumbnail of a picture; empty when the bytes are empty or no picture.
QByteArray cover_thumbnail(const Bytes& picture_bytes);
QByteArray cover_thumbnail(const QImage& picture);

}  // namespace tamberlo
