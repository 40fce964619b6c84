// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/utf16.h"

#include <array>
#include <string>

#include "text/encoding.h"
#include "text/gbk_table.h"

namespace tamberlo::test {
namespace {

// Put in place of a lone surrogate; utf8_to_gbk turns it into "?".
constexpr char32_t kReplacement = 0xFFFD;

// The UTF-8 bytes of one character.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  // Below 0x800 one continuation byte, below 0x10000 two, otherwise three.
  const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  // The lead's marker bits come from shifting 0xFF00: for 0x4E2D, two continuations give 0xFF00 >>
  // 3 & 0xFF = 0xE0, ORed with 0x4E2D >> 12 = 0x4 to make 0xE4.
  out.push_back(
      static_cast<char>((0xFF00 >> (continuations + 1) & 0xFF) | c >> (6 * continuations)));
  // Six bits each, highest first: 0x4E2D goes on with 0xB8, then 0xAD.
  for (int k = continuations - 1; k >= 0; --k) {
    out.push_back(static_cast<char>(0x80 | (c >> (6 * k) & 0x3F)));
  }
}

// The characters of well-formed UTF-8, as gbk_to_utf8 makes it.
std::u32string decode_utf8(std::string_view utf8) {
  std::u32string characters;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead byte alone, as the input is taken to be well-formed.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    characters.push_back(c);
    i += length;
  }
  return characters;
}

struct Composition {
  char32_t base;
  char32_t mark;
  char32_t composed;
};

// The precomposed letters GBK holds (pinyin vowels with tones, ü, ê, ń ň ǹ, ḿ, Cyrillic ё).
// A pair is only composed when GBK really has the result, which gbk::encode decides.
constexpr std::array kCompositions = {
    Composition{U'a', 0x0304, 0x0101},   Composition{U'a', 0x0301, 0x00E1},
    Composition{U'a', 0x030C, 0x01CE},   Composition{U'a', 0x0300, 0x00E0},
    Composition{U'e', 0x0304, 0x0113},   Composition{U'e', 0x0301, 0x00E9},
    Composition{U'e', 0x030C, 0x011B},   Composition{U'e', 0x0300, 0x00E8},
    Composition{U'e', 0x0302, 0x00EA},   Composition{U'i', 0x0304, 0x012B},
    Composition{U'i', 0x0301, 0x00ED},   Composition{U'i', 0x030C, 0x01D0},
    Composition{U'i', 0x0300, 0x00EC},   Composition{U'o', 0x0304, 0x014D},
    Composition{U'o', 0x0301, 0x00F3},   Composition{U'o', 0x030C, 0x01D2},
    Composition{U'o', 0x0300, 0x00F2},   Composition{U'u', 0x0304, 0x016B},
    Composition{U'u', 0x0301, 0x00FA},   Composition{U'u', 0x030C, 0x01D4},
    Composition{U'u', 0x0300, 0x00F9},   Composition{U'u', 0x0308, 0x00FC},
    Composition{0x00FC, 0x0304, 0x01D6}, Composition{0x00FC, 0x0301, 0x01D8},
    Composition{0x00FC, 0x030C, 0x01DA}, Composition{0x00FC, 0x0300, 0x01DC},
    Composition{U'n', 0x0301, 0x0144},   Composition{U'n', 0x030C, 0x0148},
    Composition{U'n', 0x0300, 0x01F9},   Composition{U'm', 0x0301, 0x1E3F},
    Composition{0x0435, 0x0308, 0x0451}, Composition{0x0415, 0x0308, 0x0401},
};

// Returns 0 when the pair is not in the table or GBK lacks the composed character; the caller
// reads 0 as no composition.
char32_t compose(char32_t base, char32_t mark) {
  for (const Composition& c : kCompositions) {
    if (c.base == base && c.mark == mark) return gbk::encode(c.composed) != 0 ? c.composed : 0;
  }
  return 0;
}

// UTF-16 code units to characters; a lone surrogate stands for a character GBK lacks.
std::u32string decode_utf16le(std::string_view bytes) {
  std::u32string characters;
  // An odd last byte has no partner and is dropped by the integer division.
  const std::size_t units = bytes.size() / 2;
  characters.reserve(units);
  auto unit_at = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                 static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
  };
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t unit = unit_at(k);
    // A zero unit ends the text, as for a terminated string.
    if (unit == 0) break;
    if (unit >= 0xD800 && unit <= 0xDBFF && k + 1 < units) {
      const char32_t low = unit_at(k + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // A high and a low unit join: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        characters.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++k;
        continue;
      }
    }
    // A surrogate without its partner becomes U+FFFD.
    characters.push_back(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
  }
  return characters;
}

}  // namespace

Bytes gbk_to_utf16(std::string_view gbk_text) {
  Bytes out;
  auto put_unit = [&](char32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8 & 0xFF));
  };
  // GBK is first widened to UTF-8 by the program's own converter, so invalid bytes arrive here as
  // U+FFFD.
  for (const char32_t c : decode_utf8(gbk_to_utf8(gbk_text))) {
    // Characters above 0xFFFF split into a high and a low unit; 0x1F600 gives 0xD83D, then 0xDE00.
    if (c >= 0x10000) {
      put_unit(0xD800 + ((c - 0x10000) >> 10));
      put_unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put_unit(c);
    }
  }
  // Added even for empty input, which gives two zero bytes.
  put_unit(0);
  return out;
}

Text utf16_to_gbk(std::string_view utf16_bytes) {
  const std::u32string characters = decode_utf16le(utf16_bytes);
  std::string utf8;
  // Each character is tried as a base with the next as its mark; a composed pair is consumed
  // whole, so a second mark after it is never composed.
  for (std::size_t k = 0; k < characters.size(); ++k) {
    if (k + 1 < characters.size()) {
      if (const char32_t composed = compose(characters[k], characters[k + 1]); composed != 0) {
        append_utf8(utf8, composed);
        ++k;
        continue;
      }
    }
    append_utf8(utf8, characters[k]);
  }
  // Characters GBK lacks, lone marks included, become "?" here.
  return utf8_to_gbk(utf8);
}

}  // namespace tamberlo::test
