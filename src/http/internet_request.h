// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/request_description.h"
#include "http/url_text.h"

namespace tamberlo {

class HttpClient;

// One request in the browser's manner (internet_form) through the given client: without
// a caller cookie text it sends and stores cookies through the client's cookie store, as the
// embedded browser does. Uses parameters 1-7 and 9-11 of the description plus its gate, scope
// and body limit, and writes the completed block, the body sent, the answer's headers and
// cookies, the status and the failure back. Empty bytes on failure.
Bytes internet_request(HttpClient& http, RequestDescription& request);

}  // namespace tamberlo
