// SPDX-License-Identifier: GPL-3.0-or-later
// curl's header brings winsock2.h, which must come before windows.h.
#include "http/certificate_store.h"
// wincrypt.h needs windows.h first.
#include <windows.h>
#include <wincrypt.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tamberlo {
namespace {

constexpr wchar_t kBundleName[] = L"curl-ca-bundle.crt";

std::filesystem::path program_file() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return std::filesystem::path(name.substr(0, length));
    name.resize(name.size() * 2);
  }
}

// Read through the wide file functions: a program folder with a Chinese name opens too, which a
// file name handed to the TLS library (narrow, in the ANSI code page) would not.
std::string shipped_bundle() {
  std::ifstream file(program_file().parent_path() / kBundleName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One certificate in the PEM form the TLS library reads ("-----BEGIN CERTIFICATE-----", its DER
// bytes in Base64, the end line).
std::string pem_of(const BYTE* der, DWORD size) {
  constexpr DWORD kForm = CRYPT_STRING_BASE64HEADER;
  DWORD length = 0;
  if (!CryptBinaryToStringA(der, size, kForm, nullptr, &length) || length == 0) return {};
  std::string pem(length, '\0');
  if (!CryptBinaryToStringA(der, size, kForm, pem.data(), &length)) return {};
  pem.resize(length);  // without the terminating zero the first call counted
  return pem;
}

// The root certificates Windows trusts: its "ROOT" store, which holds the system's roots, those
// an administrator or a company's policy added, and those the user added. The TLS library
// passes over one it cannot read; the bundle keeps its part.
std::string system_root_certificates() {
  std::string pems;
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) return pems;
  PCCERT_CONTEXT certificate = nullptr;
  while ((certificate = CertEnumCertificatesInStore(store, certificate)) != nullptr) {
    if ((certificate->dwCertEncodingType & X509_ASN_ENCODING) == 0) continue;
    pems += pem_of(certificate->pbCertEncoded, certificate->cbCertEncoded);
  }
  CertCloseStore(store, 0);
  return pems;
}

// Made once for the process: the shipped bundle is the floor (Wine and stripped-down systems
// may have an empty store), the system's roots add what the bundle has not seen.
const std::string& trusted_roots() {
  static const std::string roots = shipped_bundle() + "\n" + system_root_certificates();
  return roots;
}

}  // namespace

void trust_certificate_store(CURL* handle) {
  // Without any root no server is trusted at all: every https request fails its check, which is
  // the safe way to fail.
  const std::string& roots = trusted_roots();
  curl_blob blob{const_cast<char*>(roots.data()), roots.size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
}

}  // namespace tamberlo
