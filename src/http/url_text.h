// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "text/text.h"

// How the browser's library splits an address into host, port and object: plain text cuts, not
// a URL parser. Their results (a host that keeps a "?query" when no "/" follows it, a port read
// from its first digits) are part of what the internet form sends, so they stay text helpers;
// everything else asks the one URL parser (http/url.h).
namespace tamberlo {

// The host part, lower-cased, with or without its port.
Text url_host(std::string_view url, bool keep_port);
// The port named in the address, else 443 for https and 80 otherwise.
int url_port(std::string_view url);
// The path with query and fragment, beginning with "/".
Text url_path(std::string_view url);

}  // namespace tamberlo
