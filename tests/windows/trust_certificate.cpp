// SPDX-License-Identifier: GPL-3.0-or-later
// Puts a certificate (a DER file) into Windows' own "ROOT" certificate store, as a user or a
// company's policy would: tests/windows/tls_check.sh then shows that the program trusts it.
#include <windows.h>
// wincrypt.h needs windows.h first.
#include <wincrypt.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tamberlo-trust-certificate CERTIFICATE.der\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string der{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (der.empty()) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  if (!CertAddEncodedCertificateToSystemStoreW(L"ROOT",
                                               reinterpret_cast<const BYTE*>(der.data()),
                                               static_cast<DWORD>(der.size()))) {
    std::cerr << "not added to the store: error " << GetLastError() << "\n";
    return 1;
  }
  std::cout << "added\n";
  return 0;
}
