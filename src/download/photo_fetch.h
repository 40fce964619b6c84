// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "catalogue/download_requests.h"
#include "catalogue/service_hosts.h"
#include "download/photo_file.h"
#include "text/text.h"

// A photo fetched into a temporary file of its album folder, and what makes an answer a photo:
// shared by an album's download and the repair of a backup, which fetch photos alike. The
// requests themselves are the catalogue's (catalogue/download_requests.h).
namespace tamberlo {

// The pause after every photo request, and the one before a photo is asked for again (times
// the attempts so far): the pace the image hosts are asked at.
inline constexpr std::chrono::milliseconds kPhotoWait{100};
inline constexpr std::chrono::milliseconds kPhotoRetryWait{500};

struct PhotoAnswer {
  std::optional<IncomingPhoto> photo;  // when ok: its bytes, in their temporary file
  Text source;                         // the address that gave the answer
  bool ok = false;
  Text reason;  // GBK, when not ok
};

// Where a fetched photo's body goes as it arrives, never whole into memory: a temporary file in
// its album folder, made known to the downloader's `parts`.
struct PhotoTarget {
  std::filesystem::path folder;
  PartFiles* parts = nullptr;
};

// The photo of this path on the service (fetch_photo_answer).
PhotoAnswer fetch_photo(const ServiceHosts& hosts, const Text& path, const PhotoTarget& target,
                        const RequestRoute& route);
// The photo at this address alone (one the backup recorded it came from).
PhotoAnswer fetch_photo_at(const Text& address, const PhotoTarget& target,
                           const RequestRoute& route);

}  // namespace tamberlo
