// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/request_description.h"

namespace tamberlo {

HttpMethod method_for(int method) {
  // Only 1 and 2 choose POST and HEAD, so negative and out-of-range codes fall back to GET.
  switch (method) {
    case 1:
      return HttpMethod::post;
    case 2:
      return HttpMethod::head;
    default:
      return HttpMethod::get;
  }
}

Text verb_for(int method) {
  switch (method_for(method)) {
    case HttpMethod::post:
      return "POST";
    case HttpMethod::head:
      return "HEAD";
    case HttpMethod::get:
      // GET leaves the switch, so the return after it also covers it.
      break;
  }
  return "GET";
}

}  // namespace tamberlo
