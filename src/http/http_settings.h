// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamberlo {

// Answers longer than their limit fail the request instead of filling memory. Photos and covers
// may be large; pages, album lists and album data never are, so they get a lower limit.
inline constexpr std::size_t kDefaultBodyLimit = std::size_t{256} * 1024 * 1024;
inline constexpr std::size_t kDefaultPageBodyLimit = std::size_t{32} * 1024 * 1024;

// How long a transfer may take. A server that trickles a body a byte at a time would otherwise
// hold a download for ever: a transfer fails when fewer than low_speed_bytes move in any
// low_speed_window, or when it has been moving for longer than overall. Time spent paused by
// the user counts for neither.
struct TransferLimits {
  std::size_t low_speed_bytes = 30 * 1024;
  std::chrono::milliseconds low_speed_window{30000};
  std::chrono::milliseconds overall{std::chrono::minutes(15)};
};

// What an HTTP client applies to every request that does not say otherwise.
struct HttpSettings {
  // The program's --proxy. Empty means a direct connection (proxy variables of the environment
  // are never consulted).
  std::string proxy;
  std::size_t body_limit = kDefaultBodyLimit;
  std::size_t page_body_limit = kDefaultPageBodyLimit;
  TransferLimits limits;
  // The domains whose hosts may receive the user's login cookies when a request asks for that
  // scope; the front ends give the service's (none until then). Lower case.
  std::vector<std::string> cookie_domains;

  // A host matches a domain when it is the domain or ends with "." + domain.
  bool in_cookie_domains(std::string_view host) const;
};

}  // namespace tamberlo
