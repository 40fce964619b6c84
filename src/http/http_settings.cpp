// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/http_settings.h"

#include <algorithm>

#include "text/text.h"

namespace tamberlo {

bool HttpSettings::in_cookie_domains(std::string_view host) const {
  // Only the host is lowered here; add_cookie_domain lowers each domain as it is stored.
  const std::string lower = to_lower_ascii(host);
  if (lower.empty()) return false;
  return std::any_of(cookie_domains.begin(), cookie_domains.end(), [&](const std::string& domain) {
    if (domain.empty()) return false;
    if (lower == domain) return true;
    // A suffix match needs a dot just before it: "a.example.com" matches "example.com", but
    // "badexample.com" does not.
    return lower.size() > domain.size() && lower.ends_with(domain) &&
           lower[lower.size() - domain.size() - 1] == '.';
  });
}

}  // namespace tamberlo
