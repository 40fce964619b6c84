// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace tamberlo {

// How many cookies are kept, after RFC 6265's minimums: a service that sets ever new cookies
// fills these and then replaces its own oldest ones, so requests stay of bounded size.
inline constexpr std::size_t kMaxCookiesPerDomain = 50;
inline constexpr std::size_t kMaxCookies = 3000;
// Name and value together; a larger cookie is not kept at all.
inline constexpr std::size_t kMaxCookieBytes = 4096;

}  // namespace tamberlo
