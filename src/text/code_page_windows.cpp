// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "text/code_page.h"

namespace tamberlo::gbk {
namespace {

constexpr UINT kCodePage = 936;

}  // namespace

char32_t system_decode(const unsigned char* bytes, std::size_t size) {
  wchar_t out[4];
  // Refused bytes fail instead of turning into a default character.
  const int written =
      MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                          static_cast<int>(size), out, 4);
  return written == 1 ? static_cast<char32_t>(out[0]) : 0;
}

std::size_t system_encode(char32_t character, unsigned char out[2]) {
  const wchar_t in = static_cast<wchar_t>(character);
  char written[4];
  BOOL used_default = FALSE;
  // No "best fit": a character the code page lacks is refused, never swapped for a look-alike.
  const int size = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &in, 1, written,
                                       sizeof written, nullptr, &used_default);
  if (size <= 0 || size > 2 || used_default) return 0;
  out[0] = static_cast<unsigned char>(written[0]);
  if (size == 2) out[1] = static_cast<unsigned char>(written[1]);
  return static_cast<std::size_t>(size);
}

}  // namespace tamberlo::gbk
