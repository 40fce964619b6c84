// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/outcome.h"

namespace tamberlo {

struct Cookie {
  std::string name;
  std::string value;
  std::string domain;  // lower case, without a leading dot
  bool host_only = true;
  std::string path = "/";
  std::optional<std::chrono::system_clock::time_point> expires;  // nullopt: session cookie
  bool secure = false;
  bool http_only = false;
};

// The cookies of a front end's run, shared by its embedded browser (through the cookie bridge)
// and by every request of its client. It holds them two ways, under one lock:
// - cookies by address, as a browser keeps them: the embedded browser's and those of requests
//   that send and keep cookies per address. It keeps at most the cookies http/cookie_limits.h
//   allows: a cookie too large is refused, and a new cookie over a limit pushes out the oldest
//   of its domain, or the oldest of all;
// - the browser cookie text: the page cookies the browser showed when an album list was asked
//   for, which every download request carries as its Cookie line and into which every download
//   answer's cookies are merged (http/cookie_text.h), newest first.
// Every member is thread-safe; a merge happens under the lock, so answers that arrive at once
// each keep their cookies.
class CookieStore final {
 public:
  using Listener = std::function<void(const Cookie& cookie, bool removed)>;

  // One Set-Cookie value received in answer to request_url; rejected as a browser would
  // (a domain the host is not inside, Secure over plain http, ...). An expiry in the past
  // deletes.
  void store_from_header(std::string_view request_url, std::string_view set_cookie_value);
  // The Cookie header value a request to url carries ("a=1; b=2"), empty when none. At most
  // kMaxCookieHeaderBytes: the most specific cookies (longest path, then longest domain) and
  // the newest go, the rest are left out; they are sent longer paths first, then older first.
  std::string cookie_header_for(std::string_view url);
  // What document.cookie shows on a page at url: as above without HttpOnly cookies.
  std::string document_cookie(std::string_view url);

  // Adds or replaces the cookie of the same name, domain and path; an expiry in the past
  // removes it. origin_listener names a listener that is not told of this change, so a bridge
  // that mirrors another store does not hear its own change echoed back.
  void set(const Cookie& cookie, int origin_listener = 0);
  void remove(std::string_view name, std::string_view domain, std::string_view path,
              int origin_listener = 0);
  // Unexpired cookies, in creation order.
  std::vector<Cookie> all();
  // Forgets every cookie, the browser cookie text included.
  void clear(int origin_listener = 0);

  std::string browser_cookie_text();
  void set_browser_cookie_text(std::string text);
  // The text as the browser shows it on a page at url, taken from the cookies by address.
  void take_browser_cookie_text_from(std::string_view url);
  // Merges one answer's cookie text (name=value items joined by "; ") into the text as it
  // stands now.
  void merge_into_browser_cookie_text(std::string answer_cookies);

  // Listeners hear every change, on the thread that made it and in the order made. They must
  // not wait for another thread that uses the store. Ids start at 1.
  int add_listener(Listener listener);
  void remove_listener(int id);

  // Netscape cookies.txt, "#HttpOnly_" lines included. Loading adds to what is stored.
  Outcome<void> load_netscape(const std::string& path);

 private:
  struct Entry {
    Cookie cookie;
    unsigned long long created = 0;
  };
  struct Change {
    Cookie cookie;
    bool removed = false;
  };
  void put_locked(const Cookie& cookie, std::vector<Change>& changes);
  void evict_over_limits_locked(const std::string& domain, std::vector<Change>& changes);
  void purge_expired_locked(std::vector<Change>& changes);
  // byte_limit: std::string::npos for none.
  std::string matching(std::string_view url, bool include_http_only, std::size_t byte_limit);
  void notify(const std::vector<Change>& changes, int origin_listener);

  std::recursive_mutex change_order_;  // held from a change until its listeners have heard it
  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::string browser_cookie_text_;
  unsigned long long next_created_ = 1;
  std::map<int, Listener> listeners_;
  int next_listener_ = 1;
};

}  // namespace tamberlo
