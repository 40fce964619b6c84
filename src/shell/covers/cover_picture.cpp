// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/covers/cover_picture.h"

#include <QBuffer>

namespace tamberlo {
namespace {

constexpr int kCoverSide = 100;
// A 100 × 100 cover takes about 4 KB at this quality and looks as the picture did.
constexpr int kThumbnailQuality = 90;

}  // namespace

QImage decode_cover(const Bytes& picture_bytes) {
  QImage picture;
  if (picture_bytes.empty() ||
      !picture.loadFromData(reinterpret_cast<const uchar*>(picture_bytes.data()),
                            static_cast<int>(picture_bytes.size()))) {
    return {};
  }
  return picture.scaled(kCoverSide, kCoverSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray cover_thumbnail(const Bytes& picture_bytes) {
  // Decodes and scales first, then encodes through the image overload; a null image gives empty
  // bytes.
  return cover_thumbnail(decode_cover(picture_bytes));
}

QByteArray cover_thumbnail(const QImage& picture) {
  if (picture.isNull()) return {};
  // A picture already 100 × 100, as decode_cover returns, is not scaled a second time.
  const QImage scaled =
      picture.size() == QSize(kCoverSide, kCoverSide)
          ? picture
          : picture.scaled(kCoverSide, kCoverSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // Writing into bytes through the buffer gives the encoded JPEG in memory, with no file involved.
  buffer.open(QIODevice::WriteOnly);
  // Converted to RGB32 first, because JPEG keeps no alpha; if saving fails the result is empty and
  // the caller treats the cover as missing.
  if (!scaled.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", kThumbnailQuality)) {
    return {};
  }
  return bytes;
}

}  // namespace tamberlo
