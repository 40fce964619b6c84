// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_body.h"

#include <cstdint>

namespace tamberlo {
namespace {

bool starts_with(std::string_view body, std::string_view prefix) {
  return body.substr(0, prefix.size()) == prefix;
}

std::uint32_t little_endian_32(std::string_view body, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[at + i])) << (8 * i);
  }
  return value;
}

// Some hosts pad a picture with zero bytes or a line end after its last marker.
std::string_view without_padding(std::string_view body) {
  while (!body.empty() && (body.back() == '\0' || body.back() == '\r' || body.back() == '\n' ||
                           body.back() == ' ' || body.back() == '\t')) {
    body.remove_suffix(1);
  }
  return body;
}

PhotoBody whole_if(bool whole) { return whole ? PhotoBody::picture : PhotoBody::incomplete; }

}  // namespace

PhotoBody check_photo_body(std::string_view body) {
  // Each format says where it ends: JPEG with its end-of-image marker, PNG with its IEND chunk,
  // GIF with its trailer byte, WebP and BMP with the length in their header.
  if (starts_with(body, "\xFF\xD8\xFF")) {
    return whole_if(without_padding(body).ends_with("\xFF\xD9"));
  }
  if (starts_with(body, "\x89PNG\r\n\x1A\n")) {
    return whole_if(without_padding(body).ends_with(std::string_view("IEND\xAE\x42\x60\x82", 8)));
  }
  if (starts_with(body, "GIF87a") || starts_with(body, "GIF89a")) {
    const std::string_view content = without_padding(body);
    // The trailer is 0x3B; a header alone (13 bytes) holds no picture.
    return whole_if(content.size() > 13 && content.back() == '\x3B');
  }
  if (starts_with(body, "RIFF") && body.size() >= 12 && body.substr(8, 4) == "WEBP") {
    return whole_if(std::uint64_t{little_endian_32(body, 4)} + 8 <= body.size());
  }
  // A bitmap's file header: its size, four reserved zero bytes, the offset of its pixels.
  constexpr std::size_t kBitmapHeaders = 26;  // file header and the smallest info header
  if (starts_with(body, "BM") && body.size() >= 14 && little_endian_32(body, 6) == 0) {
    const std::uint32_t declared = little_endian_32(body, 2);
    const std::uint32_t pixels_at = little_endian_32(body, 10);
    if (declared >= kBitmapHeaders && pixels_at >= kBitmapHeaders && pixels_at <= declared) {
      return whole_if(declared <= body.size());
    }
  }
  return PhotoBody::not_picture;
}

}  // namespace tamberlo
