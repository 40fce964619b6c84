// SPDX-License-Identifier: GPL-3.0-or-later
// curl's header brings winsock2.h, which must come before windows.h.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "http/certificate_store.h"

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

// Read once, through the wide file functions: a program folder with a Chinese name opens too,
// which a file name handed to the TLS library (narrow, in the ANSI code page) would not.
const std::string& bundle() {
  static const std::string bytes = [] {
    std::ifstream file(program_file().parent_path() / kBundleName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

}  // namespace

void trust_certificate_store(CURL* handle) {
  // Without the bundle no server is trusted at all: every https request fails its check,
  // which is the safe way to fail.
  curl_blob blob{const_cast<char*>(bundle().data()), bundle().size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
}

}  // namespace tamberlo
