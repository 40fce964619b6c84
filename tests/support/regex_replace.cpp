// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/regex_replace.h"

#include <cstddef>

#include "text/encoding.h"

namespace tamberlo::test {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The group a "$" followed by digits at `at` names: two digits when they name an existing group,
// else one digit. 0 when there is none; `used` receives how many digits it took.
int named_group(std::string_view with, std::size_t at, int groups, std::size_t& used) {
  int group = with[at] - '0';
  used = 1;
  if (at + 1 < with.size() && is_digit(with[at + 1])) {
    const int two = group * 10 + (with[at + 1] - '0');
    if (two > 0 && two <= groups) {
      group = two;
      used = 2;
    }
  }
  return group >= 1 && group <= groups ? group : 0;
}

// One match's replacement with its "$" forms filled in.
Text filled(const RegexMatcher& matcher, int match, std::string_view text, std::size_t begin,
            std::size_t end, std::string_view with) {
  Text out;
  for (std::size_t i = 0; i < with.size(); ++i) {
    if (with[i] != '$' || i + 1 >= with.size()) {
      out.push_back(with[i]);
      continue;
    }
    const char next = with[i + 1];
    if (next == '$') {
      out.push_back('$');
    } else if (next == '&') {
      out.append(text.substr(begin, end - begin));
    } else if (next == '`') {
      out.append(text.substr(0, begin));
    } else if (next == '\'') {
      out.append(text.substr(end));
    } else if (is_digit(next)) {
      std::size_t used = 0;
      const int group = named_group(with, i + 1, matcher.submatch_count(), used);
      if (group == 0) {
        out.push_back('$');
        continue;
      }
      out.append(matcher.submatch_text(match, group));
      i += used - 1;
    } else {
      out.push_back('$');
      continue;
    }
    ++i;
  }
  return out;
}

}  // namespace

Text replace_matches(const RegexMatcher& matcher, std::string_view subject,
                     std::string_view replacement) {
  const Text text = body_as_text(subject);
  Text out;
  std::size_t copied = 0;
  for (int m = 1; m <= matcher.match_count(); ++m) {
    std::size_t begin = 0;
    const Text whole = matcher.match_text(m, &begin);
    const std::size_t end = begin + whole.size();
    out.append(text, copied, begin - copied);
    out += filled(matcher, m, text, begin, end, replacement);
    copied = end;
  }
  out.append(text, copied);
  return out;
}

}  // namespace tamberlo::test
