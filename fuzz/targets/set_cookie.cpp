// SPDX-License-Identifier: GPL-3.0-or-later
// Set-Cookie values into a cookie store, and the header text readers of caller-held cookies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "http/cookie_store.h"
#include "http/cookie_text.h"
#include "text/control_characters.h"
#include "text/text.h"

using namespace tamberlo;

namespace {

// The items of a merged cookie text, split at every "; " byte pair as they were joined.
std::vector<Text> joined_items(std::string_view joined) {
  std::vector<Text> items;
  if (joined.empty()) return items;
  for (std::size_t at = 0;;) {
    const std::size_t end = joined.find("; ", at);
    items.emplace_back(joined.substr(at, end - at));
    if (end == std::string_view::npos) return items;
    at = end + 2;
  }
}

bool is_item_of(const Text& joined, const Text& item) {
  for (const Text& piece : joined_items(joined)) {
    if (piece == item) return true;
  }
  return false;
}

void check_store(std::string_view request_url, std::string_view set_cookie,
                 std::string_view later_url) {
  CookieStore store;
  store.store_from_header(request_url, set_cookie);
  for (const Cookie& cookie : store.all()) {
    FUZZ_CHECK(to_lower_ascii(cookie.domain) == cookie.domain && !cookie.domain.starts_with('.'));
  }
  (void)store.cookie_header_for(request_url);
  (void)store.cookie_header_for(later_url);
  (void)store.document_cookie(later_url);
}

void check_merge(std::string_view old_cookies, std::string_view raw_headers) {
  Text cookies(old_cookies);
  Text answer_cookies = collect_answer_cookies(raw_headers);
  merge_cookies(cookies, answer_cookies);

  // Spaces and separators as the GBK walk sees them: a byte after a lead byte is no space.
  FUZZ_CHECK(remove_spaces(answer_cookies) == answer_cookies);
  for (const Text& item : joined_items(cookies)) {
    FUZZ_CHECK(remove_spaces(item) == item && !contains_text(item, ";"));
    FUZZ_CHECK(!std::string_view(item).ends_with("=deleted"));
  }
  // Every cookie the answer sets is kept, as long as the answer stays far within the limits
  // on cookie count and size. Only for ASCII answers (as real cookies are): a byte above 0x7F
  // takes the next byte, a separator perhaps, into its character. A cookie with a control
  // character is refused: it would end the Cookie header line it is sent in.
  const std::vector<Text> answer_items = split_text(answer_cookies, ";");
  const bool ascii = std::all_of(answer_cookies.begin(), answer_cookies.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii || answer_items.size() > 20) return;
  for (const Text& item : answer_items) {
    if (!item.empty() && item.size() <= 1000 && !holds_control_character(item) &&
        !std::string_view(item).ends_with("=deleted")) {
      FUZZ_CHECK(is_item_of(cookies, item));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::string_view request_url = input.part();
  const std::string_view set_cookie = input.part();
  const std::string_view later_url = input.part();
  const std::string_view old_cookies = input.part();
  const std::string_view raw_headers = input.part();

  check_store(request_url, set_cookie, later_url);
  check_merge(old_cookies, raw_headers);
  return 0;
}
