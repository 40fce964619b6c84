// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_body.h"

#include <cstdint>

namespace tamberlo {
namespace {

// The longest header the formats are told apart by (a bitmap's file header), and more than the
// longest end marker (PNG's IEND chunk with its checksum).
constexpr std::size_t kHeadBytes = 14;
constexpr std::size_t kTailBytes = 16;

enum class Format { none, jpeg, png, gif, webp, bmp };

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
bool is_padding(char byte) {
  return byte == '\0' || byte == '\r' || byte == '\n' || byte == ' ' || byte == '\t';
}

// The format by the body's first bytes (up to kHeadBytes of them; fewer for a shorter body).
Format format_of(std::string_view head) {
  if (starts_with(head, "\xFF\xD8\xFF")) return Format::jpeg;
  if (starts_with(head, "\x89PNG\r\n\x1A\n")) return Format::png;
  if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a")) return Format::gif;
  if (starts_with(head, "RIFF") && head.size() >= 12 && head.substr(8, 4) == "WEBP") {
    return Format::webp;
  }
  // A bitmap's file header: its size, four reserved zero bytes, the offset of its pixels.
  constexpr std::size_t kBitmapHeaders = 26;  // file header and the smallest info header
  if (starts_with(head, "BM") && head.size() >= 14 && little_endian_32(head, 6) == 0) {
    const std::uint32_t declared = little_endian_32(head, 2);
    const std::uint32_t pixels_at = little_endian_32(head, 10);
    if (declared >= kBitmapHeaders && pixels_at >= kBitmapHeaders && pixels_at <= declared) {
      return Format::bmp;
    }
  }
  return Format::none;
}

// The last kTailBytes of what was kept and the new bytes together.
std::string last_bytes(const std::string& kept, std::string_view more) {
  if (more.size() >= kTailBytes) return std::string(more.substr(more.size() - kTailBytes));
  std::string joined = kept;
  joined.append(more);
  if (joined.size() > kTailBytes) joined.erase(0, joined.size() - kTailBytes);
  return joined;
}

PhotoBody whole_if(bool whole) { return whole ? PhotoBody::picture : PhotoBody::incomplete; }

}  // namespace

bool PhotoBodyCheck::take(std::string_view bytes) {
  if (head_.size() < kHeadBytes) head_.append(bytes.substr(0, kHeadBytes - head_.size()));
  std::size_t content = bytes.size();
  while (content > 0 && is_padding(bytes[content - 1])) --content;
  if (content > 0) {
    content_end_ = size_ + content;
    content_tail_ = last_bytes(tail_, bytes.substr(0, content));
  }
  tail_ = last_bytes(tail_, bytes);
  size_ += bytes.size();
  return head_.size() < kHeadBytes || format_of(head_) != Format::none;
}

PhotoBody PhotoBodyCheck::result() const {
  // Each format says where it ends: JPEG with its end-of-image marker, PNG with its IEND chunk,
  // GIF with its trailer byte, WebP and BMP with the length in their header.
  switch (format_of(head_)) {
    case Format::jpeg:
      return whole_if(content_tail_.ends_with("\xFF\xD9"));
    case Format::png:
      return whole_if(content_tail_.ends_with(std::string_view("IEND\xAE\x42\x60\x82", 8)));
    case Format::gif:
      // The trailer is 0x3B; a header alone (13 bytes) holds no picture.
      return whole_if(content_end_ > 13 && content_tail_.back() == '\x3B');
    case Format::webp:
      return whole_if(std::uint64_t{little_endian_32(head_, 4)} + 8 <= size_);
    case Format::bmp:
      return whole_if(little_endian_32(head_, 2) <= size_);
    case Format::none:
      break;
  }
  return PhotoBody::not_picture;
}

}  // namespace tamberlo
