// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <curl/curl.h>

#include "http/http_request.h"
#include "http/http_settings.h"

namespace tamberlo {

class CookieStore;

// Runs the request on handle, following redirections itself so that every hop can carry and
// keep its own cookies (in store, when the request's policy says so). Anything short of a whole
// final answer gives the reason and nothing else.
HttpResult perform_transfer(CURL* handle, HttpRequest request, const HttpSettings& settings,
                            CookieStore& store);

}  // namespace tamberlo
