// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Addresses of the sample service's test endpoints, shared by the request tests.
namespace tamberlo {

// Every byte but letters, digits, "-", "_" and "." as "%XX", as a query value needs it.
std::string encoded(std::string_view text);
// An address on host whose answer carries the header line "Set-Cookie: " + cookie.
std::string set_cookie_url(std::string_view host, std::string_view cookie);

}  // namespace tamberlo
