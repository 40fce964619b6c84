// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "text/text.h"

namespace tamberlo {

struct AlbumReport;
struct DownloadPlan;

// One photo of an album as its download left it, in album order: saved now or by an earlier
// run (its file, size and SHA-256), or failed with its reason.
struct PhotoOutcome {
  int number = 0;  // in the album, from 1
  Text source;     // the address its bytes came from (for a photo saved before: the
                   // address it is asked for first); empty when the album data names none
  bool failed = false;
  Text reason;            // GBK, when failed
  std::string file_name;  // UTF-8, in the album folder, when not failed
  std::uintmax_t size = 0;
  std::string sha256;  // 64 lowercase hex digits, when not failed
};

// What keeps a description of an album beside its photos. The download calls it once an
// album's photos have all been gone through (not after a cancellation or a full disk), on the
// album's own thread, while it still holds the album folder's lock; it is how the download
// hands its albums on without knowing what is kept. Called from several threads at once when
// albums run at once, each time for a different folder.
class AlbumKeeper {
 public:
  virtual ~AlbumKeeper() = default;
  // A text returned (GBK, a whole log line) goes to the operation log: why nothing was kept.
  virtual Text album_downloaded(const DownloadPlan& plan, const AlbumReport& report) = 0;
};

}  // namespace tamberlo
