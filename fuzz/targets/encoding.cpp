// SPDX-License-Identifier: GPL-3.0-or-later
// The code page 936 conversions, with the round trips that hold for texts they produce.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "text/encoding.h"

using namespace tamberlo;

namespace {

// Well-formed UTF-8 as the decoder accepts it: no overlong forms, surrogates or values past
// U+10FFFF.
bool is_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) lower = 0xA0;
      if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) lower = 0x90;
      if (lead == 0xF4) upper = 0x8F;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if (next < lower || next > upper) return false;
      lower = 0x80;
      upper = 0xBF;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view text = up_to_zero(bytes);

  FUZZ_CHECK(body_as_text(bytes) == text);

  // Towards Unicode: always well-formed, never a zero.
  const std::string utf8 = gbk_to_utf8(bytes);
  FUZZ_CHECK(is_utf8(utf8) && utf8.find('\0') == std::string::npos);
  FUZZ_CHECK(utf8 == gbk_to_utf8(text));

  // Towards GBK: texts never hold a zero byte.
  const Text from_utf8 = utf8_to_gbk(bytes);
  FUZZ_CHECK(from_utf8.find('\0') == Text::npos);
  FUZZ_CHECK(from_utf8 == utf8_to_gbk(text));

  // A text the conversion made holds only characters GBK has, so it survives the way out and
  // back.
  FUZZ_CHECK(utf8_to_gbk(gbk_to_utf8(from_utf8)) == from_utf8);
  // Well-formed UTF-8 made of characters GBK has comes back unchanged.
  if (is_utf8(text) && from_utf8.find('?') == Text::npos) {
    FUZZ_CHECK(gbk_to_utf8(from_utf8) == text);
  }
  return 0;
}
