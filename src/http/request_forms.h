// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "http/http_request.h"
#include "text/text.h"

// The two shapes the program's requests take on the wire: the embedded browser's library form
// (pages, album lists, the remote call, the update page) and the request-object form (covers,
// album data, photos). Each is built here once, as a GET request value the client sends.
namespace tamberlo {

// What the service spoken to expects of a request whose header block does not say: the caller
// hands them in (the catalogue holds the album service's).
struct HeaderDefaults {
  Text agent;     // the User-Agent value
  Text language;  // the Accept-Language value
  // The request's own address goes as its Referer; otherwise none is added.
  bool refer_to_own_address = true;
};

// The trimmed halves of one header line around its first ":"; both empty without a ":".
Text header_name(std::string_view line);
Text header_value(std::string_view line);

// A GET in the browser library's form. The caller's header block goes out line by line (empty
// and nameless lines left out), followed by the Accept, Referer, Accept-Language and
// Content-Type defaults it lacks; the agent travels once, taken from the block's first
// User-Agent line (the default agent when it has none). The connection and idle time-outs are a
// minute; the client's store sends and keeps the cookies of every hop. The address is rebuilt
// from its host, port and object as the library splits them (url_host, url_port, url_path); an
// empty request (which fails as a bad address, with nothing sent) when no connection could be
// opened to that host and port.
HttpRequest internet_get(const Text& url, const HeaderDefaults& defaults, const Text& headers = {});

// A GET in the request object's form: the Accept, Referer, Accept-Language, User-Agent and
// Content-Type defaults set header by header; each time-out is 15 seconds. No cookie is kept.
HttpRequest object_get(const Text& url, const HeaderDefaults& defaults);

}  // namespace tamberlo
