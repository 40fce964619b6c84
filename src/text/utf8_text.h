// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace tamberlo {

// UTF-8 text where it crosses from one layer to the next beside GBK texts: names of files in an
// album folder, the backup's own texts, what the check hands the front ends. GBK texts are
// `Text`; as a type of its own, one handed where the other belongs does not compile. It is made
// and read through `bytes`: converting between the two is always written out (gbk_to_utf8,
// utf8_to_gbk).
struct Utf8Text {
  std::string bytes;

  bool empty() const { return bytes.empty(); }
  friend bool operator==(const Utf8Text&, const Utf8Text&) = default;
  friend std::strong_ordering operator<=>(const Utf8Text&, const Utf8Text&) = default;
};

}  // namespace tamberlo
