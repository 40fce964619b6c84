// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/cookie_text.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "http/cookie_limits.h"
#include "text/control_characters.h"

namespace tamberlo {
namespace {

constexpr std::string_view kDeletedSuffix = "=deleted";

void drop_trailing(Text& text, std::size_t count) {
  text.resize(text.size() - std::min(count, text.size()));
}

bool ends_with_deleted(const Text& item) {
  return item.size() >= kDeletedSuffix.size() &&
         std::string_view(item).substr(item.size() - kDeletedSuffix.size()) == kDeletedSuffix;
}

// Name and value of one "name=value" item, the "=" not counted.
bool oversized(const Text& item) {
  const std::size_t equals = item.find('=');
  return item.size() - (equals == Text::npos ? 0 : 1) > kMaxCookieBytes;
}

}  // namespace

Text collect_answer_cookies(std::string_view raw_headers) {
  Text cookies;
  const Text normalised = replace_text(raw_headers, "Set-Cookie", "Set-Cookie", true);
  for (const Text& piece : split_text(normalised, "\r\n")) {
    if (!contains_text(piece, "Set-Cookie")) continue;
    const Text cookie = contains_text(piece, ";")
                            ? trim_text(text_between(piece, "Set-Cookie:", ";"))
                            : trim_text(replace_text(piece, "Set-Cookie:", "", true));
    cookies += cookie;
    cookies += "; ";
  }
  drop_trailing(cookies, 2);
  return cookies;
}

void merge_cookies(Text& cookies, Text& answer_cookies) {
  cookies = remove_spaces(cookies);
  answer_cookies = remove_spaces(answer_cookies);

  // Names are looked up, not searched for, so a merge costs as much as its text is long.
  const std::vector<Text> answer_items = split_text(answer_cookies, ";");
  const std::vector<Text> old_items = split_text(cookies, ";");
  std::unordered_set<Text> names;
  std::vector<const Text*> merged;
  merged.reserve(answer_items.size() + old_items.size());
  for (const Text& item : answer_items) {
    // Refused, as the store refuses them: an old value stays. A control character would end
    // the Cookie header line the item is sent in.
    if (oversized(item) || holds_control_character(item)) continue;
    names.insert(cookie_name(item));
    merged.push_back(&item);
  }
  for (const Text& old_item : old_items) {
    if (names.insert(cookie_name(old_item)).second) merged.push_back(&old_item);
  }

  Text store;
  for (const Text* item : merged) {
    if (ends_with_deleted(*item) || oversized(*item)) continue;
    store += *item;
    store += "; ";
  }
  drop_trailing(store, 2);
  // The answer's items come first, so the oldest cookies are the ones past the limits.
  cookies = join_distinct(store, "; ", kMaxCookieTextItems);
  if (cookies.size() > kMaxCookieHeaderBytes) {
    // Whole items only: cut at the last separator that keeps the text within its bytes.
    const auto cut = cookies.rfind("; ", kMaxCookieHeaderBytes);
    cookies.resize(cut == Text::npos ? 0 : cut);
  }
}

Text cookie_name(std::string_view item) {
  const std::size_t equals = find_text(item, "=");
  if (equals == kNotFound) return trim_text(item);
  return trim_text(item.substr(0, equals));
}

Text join_distinct(std::string_view text, std::string_view separator, std::size_t max_pieces) {
  if (text.empty()) return {};
  const std::vector<Text> pieces = split_text(text, separator);
  std::unordered_set<std::string_view> seen;
  Text joined;
  std::size_t kept = 0;
  for (const Text& piece : pieces) {
    if (kept == max_pieces) break;
    if (!seen.insert(piece).second) continue;
    joined += piece;
    joined += separator;
    ++kept;
  }
  drop_trailing(joined, separator.size());
  return joined;
}

}  // namespace tamberlo
