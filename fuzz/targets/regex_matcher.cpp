// SPDX-License-Identifier: GPL-3.0-or-later
// RegexMatcher with pattern, subject and switches from the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "text/encoding.h"
#include "text/regex_matcher.h"

using namespace tamberlo;

namespace {

// A reported position names the match inside the subject, whenever the subject converts
// without loss (otherwise the texts carry the replacement marks and cannot be compared).
void check_piece(const Text& subject, bool lossless, const Text& piece, std::size_t position) {
  FUZZ_CHECK(position <= subject.size());
  if (lossless) FUZZ_CHECK(subject.compare(position, piece.size(), piece) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const unsigned char flags = input.flags();
  const bool case_sensitive = (flags & 0x01) != 0;
  const bool multiline = (flags & 0x02) != 0;
  const bool global = (flags & 0x04) != 0;
  const bool quote_marker = (flags & 0x08) != 0;
  const std::string_view pattern = input.part();
  const std::string_view subject = input.rest();

  RegexMatcher matcher;
  const bool compiled =
      matcher.execute(pattern, subject, case_sensitive, multiline, global, quote_marker);
  const int count = matcher.match_count();
  if (!compiled) {
    FUZZ_CHECK(count == 0);
    return 0;
  }
  FUZZ_CHECK(count >= 0 && (global || count <= 1));

  const Text gbk_text = body_as_text(subject);
  const bool lossless = utf8_to_gbk(gbk_to_utf8(gbk_text)) == gbk_text;

  std::size_t previous = 0;
  for (int m = 1; m <= count; ++m) {
    std::size_t position = kNotFound;
    const Text whole = matcher.match_text(m, &position);
    check_piece(gbk_text, lossless, whole, position);
    FUZZ_CHECK(position >= previous);  // left to right
    previous = position;
    for (int g = 1; g <= matcher.submatch_count(); ++g) {
      std::size_t group_position = kNotFound;
      const Text group = matcher.submatch_text(m, g, &group_position);
      if (group_position == kNotFound) {
        FUZZ_CHECK(group.empty());
      } else {
        check_piece(gbk_text, lossless, group, group_position);
      }
    }
  }
  std::size_t outside = 0;
  FUZZ_CHECK(matcher.match_text(count + 1, &outside).empty() && outside == kNotFound);
  FUZZ_CHECK(matcher.match_text(0, &outside).empty() && outside == kNotFound);

  // A copy keeps the same matches.
  const RegexMatcher copy = matcher;
  FUZZ_CHECK(copy.match_count() == count);
  for (int m = 1; m <= count; ++m) FUZZ_CHECK(copy.match_text(m) == matcher.match_text(m));
  return 0;
}
