// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_http_client.h"

#include "http/cookie_store.h"

namespace tamberlo::test {

HttpClient& http_client() {
  static HttpClient client(process_cookie_store());
  return client;
}

}  // namespace tamberlo::test
