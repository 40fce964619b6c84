// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "text/text.h"
#include "text/utf8_text.h"

namespace tamberlo {

struct AlbumEntry;
struct AlbumReport;
struct DownloadPlan;
struct DownloadReport;

// One photo of an album as its download left it, in album order: saved now or by an earlier
// run (its file, size and SHA-256), or failed with its reason.
struct PhotoOutcome {
  int number = 0;  // in the album, from 1
  Text source;     // the address its bytes came from (for a photo saved before: the
                   // address it is asked for first); empty when the album data names none
  bool failed = false;
  Text reason;         // GBK, when failed
  Utf8Text file_name;  // in the album folder, when not failed
  std::uintmax_t size = 0;
  std::string sha256;  // 64 lowercase hex digits, when not failed
  Text path;           // its path on the service (GBK): what it is known by from run to run
  Text description;    // as the album data gives it (GBK); empty when it gives none
  int width = 0;       // in pixels, as the album data gives them; 0 when not given
  int height = 0;
};

// The folder that already holds an album, as what is kept beside the photos tells.
struct KnownAlbumFolder {
  std::filesystem::path folder;  // empty: the album has no folder yet
  Text name_before;              // GBK, the name the backup last knew the album by
};

// What the keeper did with one album.
struct AlbumKept {
  Text log;             // whole log lines (GBK) to tell, when there is anything
  bool failed = false;  // what it keeps of the album could not be written
};

// What the keeper did at the end of a batch.
struct BatchKept {
  Text log;  // whole log lines (GBK): what changed since the last backup of each album
  bool owner_data_failed = false;  // what it keeps for the whole owner could not be written
};

// What keeps a description of an album beside its photos. The download calls it once an
// album's photos have all been gone through (not after a cancellation or a full disk), on the
// album's own thread, while it still holds the album folder's lock; it is how the download
// hands its albums on without knowing what is kept. Called from several threads at once when
// albums run at once, each time for a different folder.
class AlbumKeeper {
 public:
  virtual ~AlbumKeeper() = default;
  // Before the batch's first album. A text returned (whole log lines) goes to the log.
  virtual Text batch_starting(const DownloadPlan& plan) = 0;
  // The folder in the owner folder that already holds this album, found by its id (or, for a
  // backup made before anything was kept beside the photos, by the photo paths its record of
  // saved photos names), whatever the album is called now. Called on the album's own thread,
  // once its album data is read.
  virtual KnownAlbumFolder album_folder(const DownloadPlan& plan, const AlbumEntry& album,
                                        const std::vector<Text>& photo_paths) = 0;
  // The log lines go to the operation log: why nothing was kept, or what was set aside.
  virtual AlbumKept album_downloaded(const DownloadPlan& plan, const AlbumReport& report) = 0;
  // After the batch's last album, unless it was cancelled.
  virtual BatchKept batch_ended(const DownloadPlan& plan, const DownloadReport& report) = 0;
};

}  // namespace tamberlo
