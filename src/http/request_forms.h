// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "http/http_request.h"
#include "text/text.h"

// The two shapes the program's requests take on the wire: the embedded browser's library form
// (pages, album lists, the remote call, the update page) and the request-object form (covers,
// album data, photos). Each is built here once, as a request value the client sends.
namespace tamberlo {

enum class HeaderForm { internet, object };

// What the service spoken to expects of a request whose header block does not say: the caller
// hands them in (the catalogue holds the album service's).
struct HeaderDefaults {
  Text agent;     // the User-Agent value
  Text language;  // the Accept-Language value
  // The request's own address goes as its Referer; otherwise none is added.
  bool refer_to_own_address = true;
};

// The caller's header block with the default lines it lacks appended. The internet form adds
// "Cookie: " + cookies when cookies is not empty; the object form adds the default agent line
// and ignores cookies.
Text complete_headers(const Text& headers, const Text& url, HeaderForm form, const Text& cookies,
                      const HeaderDefaults& defaults);

// The trimmed halves of one header line around its first ":"; both empty without a ":".
Text header_name(std::string_view line);
Text header_value(std::string_view line);

struct FormedRequest {
  HttpRequest request;
  Text completed_headers;  // the caller's block with the defaults it lacked
};

// The browser library's form: the completed block goes out line by line (empty and nameless
// lines left out), the agent travels once, taken from the block's first User-Agent line (the
// default agent when it has none); only
// POST and HEAD carry the body; the connection and idle time-outs are a minute. Without a
// cookie text the client's store sends and keeps the cookies of every hop; with one (even an
// empty one) the block's Cookie line is all the request carries. The address is rebuilt from
// its host, port and object as the library splits them (url_host, url_port, url_path); nullopt
// when no connection could be opened to that host and port.
std::optional<FormedRequest> internet_form(const Text& url, HttpMethod method, const Text& headers,
                                           const Bytes& body,
                                           const std::optional<Text>& cookie_text,
                                           const HeaderDefaults& defaults);

// The request object's form: the cookie text as a Cookie header first, then the completed block
// set header by header (a later line of a name replaces an earlier one, nameless lines are left
// out); any verb carries a body that is not empty; each time-out is timeout_s seconds, 15 for
// 0 and below, libcurl's own for -1. No cookie is kept.
FormedRequest object_form(const Text& url, HttpMethod method, const Text& headers,
                          const Bytes& body, const Text& cookie_text,
                          const HeaderDefaults& defaults, int timeout_s = 0);

// A plain GET of each form, as the program's own callers send them.
HttpRequest internet_get(const Text& url, const HeaderDefaults& defaults, const Text& headers = {});
HttpRequest object_get(const Text& url, const HeaderDefaults& defaults);

}  // namespace tamberlo
