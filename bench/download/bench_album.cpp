// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_album.h"

#include <stdlib.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/album_protocol.h"
#include "catalogue/catalogue_requests.h"
#include "catalogue/service_hosts.h"
#include "http/cookie_store.h"

namespace tamberlo::bench {

// mkdtemp replaces the XXXXXX in place and creates the folder, so the pattern string becomes the
// folder's path.
ScratchFolder::ScratchFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "tamberlo-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The cookie store and client are function statics, made on the first call and shared by every
// later caller; call_once admits the service hosts once, even with concurrent callers.
HttpClient& bench_http_client() {
  static CookieStore cookies;
  static HttpClient client(cookies);
  static std::once_flag admitted;
  std::call_once(admitted, [] { admit_service_hosts(client, ServiceHosts{}); });
  return client;
}

// Reads the home page, then the album list it points to, and keeps the first record; serial and
// access are not in the list, so they are set to 1 and granted.
AlbumEntry bench_album() {
  HttpClient& http = bench_http_client();
  const std::vector<ListedAlbumFields> records = read_listed_album_fields(
      fetch_album_list(
          http, album_list_address(fetch_owner_home_page(http, ServiceHosts{}, "bench").text))
          .text);
  if (records.empty()) throw std::runtime_error("the sample service listed no bench album");
  const ListedAlbumFields& record = records.front();
  AlbumEntry album;
  album.serial = 1;
  album.name = record.name;
  album.listed_count = record.count;
  album.id = record.id;
  album.data_address = record.data_address;
  album.access = AlbumAccess::granted;
  return album;
}

}  // namespace tamberlo::bench
