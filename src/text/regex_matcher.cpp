// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/regex_matcher.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdint>

#include "text/encoding.h"
#include "text/encoding_offsets.h"
#include "text/regex_dialect.h"

namespace tamberlo {
namespace {

// Head room for the DFA's state cache: when the budget runs out RE2 falls back to its much
// slower NFA, and a hostile album list should not be able to force that. Memory is only taken
// as states are built.
constexpr int64_t kEngineMemory = 64 << 20;

// The length is read from the lead byte and clipped to what remains, so a step never passes the
// end. At a 3-byte character with only 2 bytes left, it returns 2.
std::size_t utf8_character_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(length, text.size() - at);
}

// The GBK pattern is turned into UTF-8, then into RE2 syntax; "(?m)" lets ^ and $ match at line
// breaks. Any pattern RE2 rejects gives nullptr, without logging.
std::shared_ptr<const re2::RE2> compile(std::string_view pattern, bool case_sensitive,
                                        bool multiline) {
  re2::RE2::Options options;
  options.set_log_errors(false);
  options.set_case_sensitive(case_sensitive);
  options.set_max_mem(kEngineMemory);
  std::string translated = multiline ? "(?m)" : "";
  translated += to_re2_pattern(gbk_to_utf8(pattern));
  auto engine = std::make_shared<const re2::RE2>(translated, options);
  if (!engine->ok()) return nullptr;
  return engine;
}

}  // namespace

bool RegexMatcher::execute(std::string_view pattern, std::string_view subject, bool case_sensitive,
                           bool multiline, bool global, bool quote_marker) {
  // All state is reset before anything can fail, so a failed call leaves match_count() at 0 rather
  // than the previous call's results.
  engine_.reset();
  spans_.clear();
  group_count_ = 0;
  // The subject is cut at its first zero byte. The GBK copy is kept for mapping offsets back;
  // matching runs on the UTF-8 form.
  gbk_subject_ = body_as_text(subject);
  subject_ = gbk_to_utf8(gbk_subject_);

  // Offsets must fit the spans; no answer body comes near that size.
  if (subject_.size() > static_cast<std::size_t>(INT32_MAX) - 1) return false;
  engine_ = compile(quote_marker ? replace_text(pattern, kQuoteMarker, "\"") : Text(pattern),
                    case_sensitive, multiline);
  if (!engine_) return false;

  group_count_ = engine_->NumberOfCapturingGroups();
  // Slot 0 is the whole match. With 2 groups, each match adds 3 spans, and match m, group g sits
  // at (m - 1) * 3 + g.
  const int slots = group_count_ + 1;
  std::vector<re2::StringPiece> groups(static_cast<std::size_t>(slots));
  const re2::StringPiece text(subject_);
  std::size_t from = 0;
  // from may equal the size, so an empty match at the very end is still found.
  while (from <= subject_.size() &&
         engine_->Match(text, from, subject_.size(), re2::RE2::UNANCHORED, groups.data(), slots)) {
    for (const re2::StringPiece& group : groups) {
      Span found;
      // A group that took no part has no data and keeps a default Span, so every match still adds
      // exactly group_count_ + 1 entries.
      if (group.data() != nullptr) {
        found = Span{static_cast<std::uint32_t>(group.data() - text.data()),
                     static_cast<std::uint32_t>(group.size())};
      }
      spans_.push_back(found);
    }
    if (!global) break;
    const std::size_t begin = static_cast<std::size_t>(groups[0].data() - text.data());
    const std::size_t end = begin + groups[0].size();
    // An empty match moves the next search on by one character, so the run always ends.
    if (end == begin) {
      // Pattern "x*" on "ab" matches empty at 0, then 1, then 2, and stops at the end: 3 matches.
      // Stepping by whole characters never lands inside a multi-byte one.
      if (end >= subject_.size()) break;
      from = end + utf8_character_length(subject_, end);
    } else {
      from = end;
    }
  }
  return true;
}

int RegexMatcher::match_count() const {
  return static_cast<int>(spans_.size() / static_cast<std::size_t>(group_count_ + 1));
}

int RegexMatcher::submatch_count() const { return match_count() > 0 ? group_count_ : 0; }

const RegexMatcher::Span* RegexMatcher::span(int match, int group) const {
  // Matches count from 1 and group 0 is the whole match; anything out of range gives nullptr.
  if (match < 1 || match > match_count() || group < 0 || group > group_count_) return nullptr;
  const Span& found = spans_[static_cast<std::size_t>(match - 1) * (group_count_ + 1) +
                             static_cast<std::size_t>(group)];
  return found.begin != kAbsent ? &found : nullptr;
}

Text RegexMatcher::span_text(const Span* found, std::size_t* position) const {
  // The position is the GBK byte offset. For the GBK subject "中a", a match of "a" begins at UTF-8
  // offset 3, which maps back to GBK offset 2. It is kNotFound when there is no span.
  if (position != nullptr) {
    *position =
        found == nullptr ? kNotFound : gbk_offset_of_utf8_offset(gbk_subject_, found->begin);
  }
  if (found == nullptr) return {};
  return utf8_to_gbk(std::string_view(subject_).substr(found->begin, found->length));
}

Text RegexMatcher::match_text(int index, std::size_t* position) const {
  return span_text(span(index, 0), position);
}

Text RegexMatcher::submatch_text(int match, int group, std::size_t* position) const {
  // Submatches start at 1; group 0 is reachable only through match_text, so here it reads as no
  // span.
  return span_text(group < 1 ? nullptr : span(match, group), position);
}

}  // namespace tamberlo
