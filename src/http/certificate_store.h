// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <curl/curl.h>

namespace tamberlo {

// Tells a libcurl handle which certificate authorities to trust for https. On Debian libcurl
// knows the system's bundle already (certificate_store_posix.cpp does nothing); on Windows the
// program ships Debian's bundle beside itself as curl-ca-bundle.crt and adds the roots of
// Windows' own certificate store to it (certificate_store_windows.cpp). Called after every
// reset of the handle.
void trust_certificate_store(CURL* handle);

}  // namespace tamberlo
