// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "http/cookie_store.h"

namespace tamberlo::test {

// The store's cookies as a Netscape cookies.txt ("#HttpOnly_" lines included), the file the
// store's reader and the command line's cookie-file check take.
std::string netscape_cookie_file(CookieStore& store);

}  // namespace tamberlo::test
