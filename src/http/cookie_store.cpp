// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/cookie_store.h"

#include <algorithm>
#include <utility>

#include "http/cookie_limits.h"
#include "http/cookie_rules.h"
#include "http/cookie_text.h"
#include "text/text.h"

namespace tamberlo {
namespace {

using SystemClock = std::chrono::system_clock;

// A session cookie (no expiry) never counts as expired; an expiry equal to now already does, as
// does the epoch time expiry() gives for a Max-Age of 0 or less.
bool expired(const Cookie& cookie, SystemClock::time_point now) {
  return cookie.expires && *cookie.expires <= now;
}

// Exactly 4096 bytes of name plus value is still kept; 4097 is not.
bool oversized(const Cookie& cookie) {
  return cookie.name.size() + cookie.value.size() > kMaxCookieBytes;
}

// Name, domain and path alone make a slot, so a host-only cookie and a domain cookie with these
// three equal replace each other.
bool same_slot(const Cookie& a, const Cookie& b) {
  return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

// For cookies that arrive from outside the Set-Cookie rules: ".Example.COM" becomes "example.com"
// (one leading dot only), and a path that is empty or lacks its leading '/' becomes "/".
Cookie normalised(Cookie cookie) {
  cookie.domain = to_lower_ascii(cookie.domain);
  if (cookie.domain.starts_with('.')) cookie.domain.erase(0, 1);
  if (cookie.path.empty() || cookie.path.front() != '/') cookie.path = "/";
  return cookie;
}

}  // namespace

// Parsing happens before any lock. change_order_ is taken before mutex_ and held through notify,
// so listeners hear changes in the order the store made them; mutex_ is released first so a
// listener can use the store again.
void CookieStore::store_from_header(std::string_view request_url,
                                    std::string_view set_cookie_value) {
  const auto origin = cookie_origin(request_url);
  if (!origin) return;
  const SystemClock::time_point now = SystemClock::now();
  auto cookie = parse_set_cookie(*origin, set_cookie_value, now);
  if (!cookie) return;
  std::lock_guard order(change_order_);
  std::vector<Change> changes;
  {
    std::lock_guard lock(mutex_);
    // Purging first lets expired cookies be reported as removals in this same batch of changes.
    purge_expired_locked(changes);
    // A plain-http answer may not replace a cookie that only https may read.
    const bool shadows_secure =
        origin->scheme != "https" &&
        std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
          return entry.cookie.secure && same_slot(entry.cookie, *cookie);
        });
    if (!shadows_secure) put_locked(*cookie, changes);
  }
  notify(changes, 0);
}

std::string CookieStore::cookie_header_for(std::string_view url) {
  return matching(url, true, kMaxCookieHeaderBytes);
}

std::string CookieStore::document_cookie(std::string_view url) {
  return matching(url, false, std::string::npos);
}

// Unlike store_from_header, no origin or domain rules and no Secure check apply here; only
// normalised() shapes the cookie.
void CookieStore::set(const Cookie& cookie, int origin_listener) {
  std::lock_guard order(change_order_);
  std::vector<Change> changes;
  {
    std::lock_guard lock(mutex_);
    purge_expired_locked(changes);
    put_locked(normalised(cookie), changes);
  }
  notify(changes, origin_listener);
}

// The slot is normalised like set()'s cookies, so ".Example.com" with an empty path finds the
// entry stored as "example.com" and "/".
void CookieStore::remove(std::string_view name, std::string_view domain, std::string_view path,
                         int origin_listener) {
  Cookie slot;
  slot.name = name;
  slot.domain = domain;
  slot.path = path;
  slot = normalised(std::move(slot));
  std::lock_guard order(change_order_);
  std::vector<Change> changes;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& entry) {
      if (!same_slot(entry.cookie, slot)) return false;
      changes.push_back({entry.cookie, true});
      return true;
    });
  }
  notify(changes, origin_listener);
}

// Expired entries are filtered, not purged, so nothing changes and no listener hears of them.
std::vector<Cookie> CookieStore::all() {
  const SystemClock::time_point now = SystemClock::now();
  std::lock_guard lock(mutex_);
  std::vector<Cookie> cookies;
  for (const Entry& entry : entries_) {
    if (!expired(entry.cookie, now)) cookies.push_back(entry.cookie);
  }
  return cookies;
}

void CookieStore::clear(int origin_listener) {
  std::lock_guard order(change_order_);
  std::vector<Change> changes;
  {
    std::lock_guard lock(mutex_);
    // Only cookies are reported; the cleared browser cookie text makes no Change.
    for (Entry& entry : entries_) changes.push_back({std::move(entry.cookie), true});
    entries_.clear();
    browser_cookie_text_.clear();
  }
  notify(changes, origin_listener);
}

std::string CookieStore::browser_cookie_text() {
  std::lock_guard lock(mutex_);
  return browser_cookie_text_;
}

void CookieStore::set_browser_cookie_text(std::string text) {
  std::lock_guard lock(mutex_);
  browser_cookie_text_ = std::move(text);
}

// Through document_cookie: no HttpOnly cookies and no byte limit.
void CookieStore::take_browser_cookie_text_from(std::string_view url) {
  set_browser_cookie_text(document_cookie(url));
}

void CookieStore::merge_into_browser_cookie_text(std::string answer_cookies) {
  std::lock_guard lock(mutex_);
  merge_cookies(browser_cookie_text_, answer_cookies);
}

// Ids start at 1, so the default origin_listener of 0 excludes no listener.
int CookieStore::add_listener(Listener listener) {
  std::lock_guard lock(mutex_);
  const int id = next_listener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void CookieStore::remove_listener(int id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}

// The expiry test comes before the size test, so an oversized cookie with a past expiry still
// deletes its slot.
void CookieStore::put_locked(const Cookie& cookie, std::vector<Change>& changes) {
  const auto existing = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return same_slot(entry.cookie, cookie);
  });
  if (expired(cookie, SystemClock::now())) {
    // An expiry in the past is how a server deletes a cookie.
    if (existing != entries_.end()) {
      changes.push_back({existing->cookie, true});
      entries_.erase(existing);
    }
    return;
  }
  if (oversized(cookie)) return;  // as browsers do: the old cookie of that slot stays
  if (existing != entries_.end()) {
    // The entry count does not change here, so no limit is checked.
    existing->cookie = cookie;  // keeps its creation rank, as browsers do
    changes.push_back({cookie, false});
    return;
  }
  // Only this path adds an entry, and only for a slot not yet held, so each slot has at most one
  // entry.
  entries_.push_back({cookie, next_created_++});
  changes.push_back({cookie, false});
  evict_over_limits_locked(cookie.domain, changes);
}

// entries_ is in creation order, so the first match is always the oldest. Only a new cookie
// can pass a limit, and then by one, so each limit removes at most one cookie.
void CookieStore::evict_over_limits_locked(const std::string& domain,
                                           std::vector<Change>& changes) {
  // Counts by exact domain string: "a.example.com" and "example.com" are limited apart. With 3000
  // entries, a 51st cookie of one domain first removes that domain's oldest, leaving 3000, so the
  // second limit removes nothing.
  const auto of_domain = [&](const Entry& entry) { return entry.cookie.domain == domain; };
  if (static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), of_domain)) >
      kMaxCookiesPerDomain) {
    const auto oldest = std::find_if(entries_.begin(), entries_.end(), of_domain);
    changes.push_back({oldest->cookie, true});
    entries_.erase(oldest);
  }
  if (entries_.size() > kMaxCookies) {
    changes.push_back({entries_.front().cookie, true});
    entries_.erase(entries_.begin());
  }
}

// The removal predicate records each removed cookie as it goes, in creation order.
void CookieStore::purge_expired_locked(std::vector<Change>& changes) {
  const SystemClock::time_point now = SystemClock::now();
  std::erase_if(entries_, [&](const Entry& entry) {
    if (!expired(entry.cookie, now)) return false;
    changes.push_back({entry.cookie, true});
    return true;
  });
}

// The pointers in chosen point into entries_ and stay valid because mutex_ is held until return.
std::string CookieStore::matching(std::string_view url, bool include_http_only,
                                  std::size_t byte_limit) {
  const auto origin = cookie_origin(url);
  if (!origin) return {};
  const SystemClock::time_point now = SystemClock::now();
  std::vector<const Entry*> chosen;
  std::lock_guard lock(mutex_);
  for (const Entry& entry : entries_) {
    if (expired(entry.cookie, now) || (entry.cookie.http_only && !include_http_only)) continue;
    if (cookie_applies(entry.cookie, *origin)) chosen.push_back(&entry);
  }
  // Within the byte limit, the most specific cookies (longest path, then longest domain) and,
  // among equals, the newest go; the rest are left out.
  std::stable_sort(chosen.begin(), chosen.end(), [](const Entry* a, const Entry* b) {
    if (a->cookie.path.size() != b->cookie.path.size()) {
      return a->cookie.path.size() > b->cookie.path.size();
    }
    if (a->cookie.domain.size() != b->cookie.domain.size()) {
      return a->cookie.domain.size() > b->cookie.domain.size();
    }
    return a->created > b->created;
  });
  std::size_t bytes = 0;
  for (std::size_t kept = 0; kept < chosen.size(); ++kept) {
    const Cookie& cookie = chosen[kept]->cookie;
    // Two bytes of "; " before every cookie but the first: "a=1" then "b=22" count 3 + 6 = 9, the
    // length of "a=1; b=22".
    const std::size_t more = (kept > 0 ? 2 : 0) + cookie.name.size() + 1 + cookie.value.size();
    // The first cookie that does not fit ends the choice; later, smaller ones are not tried.
    if (byte_limit != std::string::npos && bytes + more > byte_limit) {
      chosen.resize(kept);
      break;
    }
    bytes += more;
  }
  // Longer paths first, then older cookies first, as browsers order them.
  std::stable_sort(chosen.begin(), chosen.end(), [](const Entry* a, const Entry* b) {
    if (a->cookie.path.size() != b->cookie.path.size()) {
      return a->cookie.path.size() > b->cookie.path.size();
    }
    // Creation ranks are unique, so the order is fully fixed.
    return a->created < b->created;
  });
  std::string header;
  header.reserve(bytes);
  for (const Entry* entry : chosen) {
    if (!header.empty()) header += "; ";
    header += entry->cookie.name + "=" + entry->cookie.value;
  }
  return header;
}

// Listeners are copied under mutex_ and called without it; the caller's change_order_ keeps other
// threads' changes waiting until every listener has heard each change, changes in order.
void CookieStore::notify(const std::vector<Change>& changes, int origin_listener) {
  if (changes.empty()) return;
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, listener] : listeners_) {
      if (id != origin_listener) listeners.push_back(listener);
    }
  }
  for (const Change& change : changes) {
    for (const Listener& listener : listeners) listener(change.cookie, change.removed);
  }
}

}  // namespace tamberlo
