// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/cover_picture.h"

namespace tamberlo {
namespace {

constexpr int kCoverSide = 100;

}  // namespace

QImage decode_cover(const Bytes& picture_bytes) {
  QImage picture;
  // Empty bytes or bytes Qt cannot decode give a null image.
  if (picture_bytes.empty() ||
      !picture.loadFromData(reinterpret_cast<const uchar*>(picture_bytes.data()),
                            static_cast<int>(picture_bytes.size()))) {
    return {};
  }
  // The aspect ratio is ignored, so a 200 × 100 picture is stretched to 100 × 100.
  return picture.scaled(kCoverSide, kCoverSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace tamberlo
