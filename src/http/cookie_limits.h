// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamberlo {

// How many cookies are kept, after RFC 6265's minimums: a service that sets ever new cookies
// fills these and then replaces its own oldest ones, so requests stay of bounded size.
inline constexpr std::size_t kMaxCookiesPerDomain = 50;
inline constexpr std::size_t kMaxCookies = 3000;
// The browser cookie text downloads carry holds the service's cookies: at most as many as a
// browser keeps for one domain, the newest, and never more bytes than a Cookie header a server
// takes, so a service that sets ever new cookies cannot grow the requests without end.
inline constexpr std::size_t kMaxCookieTextItems = 180;
// The store's Cookie header for an address holds no more bytes either.
inline constexpr std::size_t kMaxCookieHeaderBytes = 8192;
// A cookies.txt of a browser's login is a few KB; a larger file than this is refused unread.
inline constexpr std::uintmax_t kMaxCookieFileBytes = 16u << 20;
// Name and value together; a larger cookie is not kept at all.
inline constexpr std::size_t kMaxCookieBytes = 4096;

}  // namespace tamberlo
