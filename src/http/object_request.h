// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "http/request_description.h"

namespace tamberlo {

class HttpClient;

// One self-contained request in the request object's manner (object_form) through
// the given client, with all sixteen parameters: the caller's cookie text is sent as the
// Cookie header and the answer's cookies are always merged back into it; no cookie outlives the
// call otherwise. Empty bytes and status 0 when nothing answered.
Bytes object_request(HttpClient& http, RequestDescription& request);

}  // namespace tamberlo
