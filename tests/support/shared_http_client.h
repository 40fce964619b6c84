// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "http/cookie_store.h"
#include "http/http_client.h"
#include "http/request_forms.h"

namespace tamberlo::test {

// The cookie store of http_client(), which a window under test shares with its browser.
CookieStore& cookie_store();

// The client a test program's requests go through, as a front end owns one for its run: made
// once over cookie_store() with the service's default hosts admitted, so tests that point it at
// the sample service (set_proxy) or change its limits set them back when they end.
HttpClient& http_client();

// One setting of a client changed as a test needs it; the rest stay as they are.
void set_body_limit(HttpClient& client, std::size_t bytes);
void set_transfer_limits(HttpClient& client, const TransferLimits& limits);
void set_cookie_domains(HttpClient& client, std::vector<std::string> domains);

// The header defaults the album service is sent (catalogue/album_protocol.h), for tests that
// form requests themselves.
HeaderDefaults header_defaults();

// A GET of each form carrying a caller's cookie text in place of the client store's cookies: the
// object form's as its first line, the browser library's as its last line (with the store
// neither sending nor keeping any, even for an empty text).
HttpRequest object_get_with_cookies(const std::string& url, const Text& cookies);
HttpRequest internet_get_with_cookies(const std::string& url, const Text& cookies);

// What a form in the browser's page sends: a POST of the body in the browser library's form
// through http_client(), with cookie_store() sending and keeping the cookies.
HttpResult post_form(const std::string& url, const Bytes& body);

}  // namespace tamberlo::test
