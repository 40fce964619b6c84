// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_pictures.h"

#include <algorithm>

namespace tamberlo::testing {
namespace {

// A marker segment: 0xFF, the marker, then a big-endian two-byte length that counts itself but not
// the marker, so 14 bytes of content give a length of 16.
std::string segment(unsigned char marker, const std::string& content) {
  const std::size_t length = content.size() + 2;
  return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                     static_cast<char>(length & 0xFF)} +
         content;
}

// A chunk: a big-endian four-byte length of the content alone, then the type, the content and four
// filler bytes where the check belongs.
std::string chunk(const std::string& type, const std::string& content) {
  const std::size_t length = content.size();
  return std::string{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                     static_cast<char>(length >> 8), static_cast<char>(length)} +
         type + content + std::string(4, '\x5A');  // the CRC is not checked
}

}  // namespace

std::string whole_jpeg(std::size_t size) {
  std::string jpeg = "\xFF\xD8";
  jpeg += segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
  jpeg += segment(0xDB, std::string(65, '\x10'));
  jpeg += segment(0xC0, std::string("\x08\0\x10\0\x10\x01\x01\x11\0", 9));
  const std::string scan_header("\x01\x01\0\0\x3F\0", 6);
  const std::string scan_data = "\x12\x34\xFF\x00\x56\xFF\xD0\x78";  // a stuffed byte, a restart
  // Every byte except the comment's content, counted before the comment is added; padding by
  // max(size, fixed) - fixed makes the result exactly max(size, fixed) bytes long, so a size of
  // 2000 gives 2000 bytes and a size below fixed gives an empty comment.
  const std::size_t fixed = jpeg.size() + 4 + scan_header.size() + scan_data.size() + 2 + 4;
  jpeg += segment(0xFE, std::string(std::max<std::size_t>(size, fixed) - fixed, 'c'));
  jpeg += segment(0xDA, scan_header) + scan_data + "\xFF\xD9";
  return jpeg;
}

std::string whole_png() {
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", std::string(13, '\x01')) +
         chunk("IDAT", std::string(40, '\x02')) + chunk("IEND", "");
}

}  // namespace tamberlo::testing
