// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/certificate_store.h"

namespace tamberlo {

// libcurl's own default, the system's bundle, is the right one here.
void trust_certificate_store(CURL* /*handle*/) {}

}  // namespace tamberlo
