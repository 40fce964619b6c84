// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "catalogue/album_entry.h"
#include "http/http_client.h"

// What the download benchmarks share: a scratch folder to save into and the sample service's
// bench album as the album list names it.
namespace tamberlo::bench {

class ScratchFolder final {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The client the benchmark's requests go through, as a front end owns one; made once over the
// process cookie store.
HttpClient& bench_http_client();

// The bench owner's album, asked of the service the benchmark's client is sent to.
AlbumEntry bench_album();

}  // namespace tamberlo::bench
