// SPDX-License-Identifier: GPL-3.0-or-later
#include <iconv.h>

#include <memory>
#include <type_traits>

#include "text/code_page.h"

namespace tamberlo::gbk {
namespace {

// glibc's CP936 follows the Windows code page (0x80 is the euro sign, A1A4 the middle dot).
constexpr const char* kCodePage = "CP936";

struct IconvCloser {
  void operator()(iconv_t handle) const { iconv_close(handle); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

Converter open_converter(const char* to, const char* from) {
  iconv_t handle = iconv_open(to, from);
  return Converter(handle == reinterpret_cast<iconv_t>(-1) ? nullptr : handle);
}

// Converts one unit; returns the number of bytes written, 0 when the converter refuses it.
std::size_t convert(iconv_t handle, const char* in, std::size_t in_size, char* out,
                    std::size_t out_size) {
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  char* in_cursor = const_cast<char*>(in);
  char* out_cursor = out;
  std::size_t in_left = in_size;
  std::size_t out_left = out_size;
  if (iconv(handle, &in_cursor, &in_left, &out_cursor, &out_left) == static_cast<std::size_t>(-1) ||
      in_left != 0) {
    return 0;
  }
  return out_size - out_left;
}

char32_t read_utf32le(const unsigned char* bytes) {
  return static_cast<char32_t>(bytes[0]) | static_cast<char32_t>(bytes[1]) << 8 |
         static_cast<char32_t>(bytes[2]) << 16 | static_cast<char32_t>(bytes[3]) << 24;
}

// One converter each way, per thread: the tables are filled once, on one thread.
iconv_t decoder() {
  thread_local const Converter converter = open_converter("UTF-32LE", kCodePage);
  return converter.get();
}

iconv_t encoder() {
  thread_local const Converter converter = open_converter(kCodePage, "UTF-32LE");
  return converter.get();
}

}  // namespace

char32_t system_decode(const unsigned char* bytes, std::size_t size) {
  if (decoder() == nullptr) return 0;
  unsigned char out[16];
  if (convert(decoder(), reinterpret_cast<const char*>(bytes), size, reinterpret_cast<char*>(out),
              sizeof out) != 4) {
    return 0;
  }
  return read_utf32le(out);
}

std::size_t system_encode(char32_t character, unsigned char out[2]) {
  if (encoder() == nullptr) return 0;
  const unsigned char in[4] = {static_cast<unsigned char>(character),
                               static_cast<unsigned char>(character >> 8), 0, 0};
  char written[16];
  const std::size_t size =
      convert(encoder(), reinterpret_cast<const char*>(in), 4, written, sizeof written);
  if (size == 0 || size > 2) return 0;
  out[0] = static_cast<unsigned char>(written[0]);
  if (size == 2) out[1] = static_cast<unsigned char>(written[1]);
  return size;
}

}  // namespace tamberlo::gbk
