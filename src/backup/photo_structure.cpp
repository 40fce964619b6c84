// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/photo_structure.h"

#include <cstdint>

#include "download/photo_body.h"

namespace tamberlo {
namespace {

unsigned byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t big_endian_32(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{byte_at(bytes, at)} << 24) | (std::uint32_t{byte_at(bytes, at + 1)} << 16) |
         (std::uint32_t{byte_at(bytes, at + 2)} << 8) | std::uint32_t{byte_at(bytes, at + 3)};
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool stands_alone(unsigned marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

bool whole_jpeg(std::string_view bytes) {
  std::size_t at = 2;  // after the start marker
  for (;;) {
    if (at >= bytes.size() || byte_at(bytes, at) != 0xFF) return false;
    // Any number of fill bytes may stand before a marker.
    while (at < bytes.size() && byte_at(bytes, at) == 0xFF) ++at;
    if (at >= bytes.size()) return false;
    const unsigned marker = byte_at(bytes, at++);
    if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) return false;  // no scan
    if (stands_alone(marker)) continue;
    if (at + 2 > bytes.size()) return false;
    const std::size_t length = (byte_at(bytes, at) << 8) | byte_at(bytes, at + 1);
    if (length < 2 || at + length > bytes.size()) return false;
    at += length;
    if (marker == 0xDA) break;  // the scan data follows its header
  }
  // The scan data runs to the end marker, the image's last bytes (a host may pad after it, as
  // the download allows).
  return at + 2 <= bytes.size() && check_photo_body(bytes) == PhotoBody::picture;
}

bool whole_png(std::string_view bytes) {
  std::size_t at = 8;  // after the signature
  while (at + 12 <= bytes.size()) {
    const std::uint64_t length = big_endian_32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    const std::uint64_t next = at + 12 + length;
    if (next > bytes.size()) return false;
    if (type == "IEND") return true;
    at = static_cast<std::size_t>(next);
  }
  return false;
}

}  // namespace

PhotoStructure check_photo_structure(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") {
    return whole_jpeg(bytes) ? PhotoStructure::whole : PhotoStructure::broken;
  }
  if (bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n") {
    return whole_png(bytes) ? PhotoStructure::whole : PhotoStructure::broken;
  }
  return check_photo_body(bytes) == PhotoBody::picture ? PhotoStructure::whole
                                                       : PhotoStructure::broken;
}

}  // namespace tamberlo
