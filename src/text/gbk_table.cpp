// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/gbk_table.h"

#include <array>
#include <cstddef>

#include "text/code_page.h"

namespace tamberlo::gbk {
namespace {

// Flat arrays read by direct index: from_pair by lead << 8 | trail, from_single by byte, to_gbk by
// Basic Multilingual Plane code point. A 0 entry means no mapping.
struct Tables {
  std::array<char32_t, 0x10000> from_pair{};
  std::array<char32_t, 0x100> from_single{};
  std::array<std::uint16_t, 0x10000> to_gbk{};

  Tables() {
    // ASCII is set to itself before the system is asked; fill_encoding starts at 0x80, so these
    // slots are never overwritten.
    for (char32_t c = 0; c < 0x80; ++c) {
      from_single[c] = c;
      to_gbk[c] = static_cast<std::uint16_t>(c);
    }
    fill_decoding();
    fill_encoding();
  }

  void fill_decoding() {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      const unsigned char in[1] = {static_cast<unsigned char>(byte)};
      from_single[byte] = system_decode(in, 1);
    }
    // Only leads 0x81-0xFE with trails 0x40-0xFE (except 0x7F) are asked; every other pair slot
    // stays 0, so decode_pair reports those as undefined.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const unsigned char in[2] = {static_cast<unsigned char>(lead),
                                     static_cast<unsigned char>(trail)};
        from_pair[lead << 8 | trail] = system_decode(in, 2);
      }
    }
  }

  void fill_encoding() {
    unsigned char out[2];
    for (char32_t c = 0x80; c < 0x10000; ++c) {
      // Lone surrogates are not characters, so their slots stay 0.
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const std::size_t written = system_encode(c, out);
      // A one-byte answer below 0x80 is dropped, so no non-ASCII character can encode onto an
      // ASCII byte; it stays 0, which means unrepresentable.
      if (written == 1 && out[0] >= 0x80) {
        to_gbk[c] = out[0];
      } else if (written == 2) {
        to_gbk[c] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
      }
    }
  }
};
// A function-local static is built on the first call, and the language makes concurrent first
// callers wait for that single fill.
const Tables& tables() {
  static const Tables instance;
  return instance;
}

}  // namespace

char32_t decode_pair(unsigned char lead, unsigned char trail) {
  // The lead is widened before shifting; lead 0x81 with trail 0x40 reads slot 0x8140.
  return tables().from_pair[static_cast<std::size_t>(lead) << 8 | trail];
}

char32_t decode_single(unsigned char byte) { return tables().from_single[byte]; }

std::uint16_t encode(char32_t character) {
  // ASCII answers without touching tables(), so ASCII-only text never triggers the fill. Above the
  // plane, for example U+1F600, there is no slot, and the result is 0.
  if (character < 0x80) return static_cast<std::uint16_t>(character);
  if (character >= 0x10000) return 0;
  return tables().to_gbk[character];
}

}  // namespace tamberlo::gbk
