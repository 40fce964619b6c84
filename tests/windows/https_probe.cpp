// SPDX-License-Identifier: GPL-3.0-or-later
// Sends one GET through the program's own HTTP client, with the certificate checks the program
// uses, and tells what came of it: "answered STATUS" (exit 0) or "failed: WORDS" (exit 1).
// tests/windows/tls_check.sh points it at a server with a self-signed certificate.
#include <iostream>

#include "http/cookie_store.h"
#include "http/http_client.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tamberlo-https-probe https://HOST:PORT/\n";
    return 2;
  }
  tamberlo::CookieStore cookies;
  tamberlo::HttpClient client(cookies);
  tamberlo::HttpRequest request;
  request.url = argv[1];
  const tamberlo::HttpResult result = client.send(request);
  if (result.answered()) {
    std::cout << "answered " << result.status << "\n";
    return 0;
  }
  std::cout << "failed: " << result.failure.detail << "\n";
  return 1;
}
