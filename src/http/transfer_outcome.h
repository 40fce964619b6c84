// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "text/text.h"

// Words of a request that both request routines and their callers share, free of libcurl.
namespace tamberlo {

// Who may receive the cookies and credentials a request carries.
enum class CookieScope {
  any_host,         // whatever host the address names
  service_domains,  // only hosts inside the cookie domains (http_settings.h), on every hop
};

// Why a request brought no whole answer; the log shows it to the user. failure_text names each
// by its place in this list: add new ones before `other`.
enum class TransferError {
  none,
  bad_address,         // no request can be made to the address
  cannot_resolve,      // the host (or the proxy) has no address
  connection_refused,  // nothing listens there
  connection_lost,     // the connection broke before the answer was whole
  timed_out,           // no byte moved for too long, or the transfer took too long in all
  too_slow,            // bytes kept coming, but too few to finish in reasonable time
  too_large,           // the answer passed its size limit
  too_many_redirects,
  refused_scheme,  // a redirection to something other than http or https
  refused_body,    // the request's body sink would not take the body
  cancelled,
  other,
};

struct TransferFailure {
  TransferError error = TransferError::none;
  std::string detail;  // libcurl's own words, for the curious; may be empty
};

// The user's words for the failure (GBK), e.g. "连接被拒绝"; empty for none.
Text failure_text(TransferError error);

}  // namespace tamberlo
