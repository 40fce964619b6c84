// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "download/download_plan.h"

namespace tamberlo {

// How far a batch has come, album by album and as a whole, followed from the observer's events:
// what both front ends show beside the log. Not guarded: fed by one observer, whose events come
// one at a time.
class BatchProgress final {
 public:
  enum class AlbumState { waiting, downloading, done, failed, skipped };

  struct Album {
    AlbumState state = AlbumState::waiting;
    // The listed count until the album's data is read, then the photos the data names.
    int photos = 0;
    int saved = 0;
    int failed = 0;             // photos that could not be fetched or written
    int skipped = 0;            // saved by an earlier run: not fetched again
    bool album_failed = false;  // no folder, no data, or data that named no photo
    int done() const { return saved + failed + skipped; }
  };

  // Every album of the plan, in its order; those the batch passes over are skipped at once.
  explicit BatchProgress(const DownloadPlan& plan);

  void album_started(int album);
  // The album data names this many photos: the album's count from now on.
  void photos_found(int album, int photos);
  void photo_saved(int album, std::uintmax_t bytes);
  void photo_skipped(int album);
  void photo_failed(int album);
  void album_finished(int album, const AlbumReport& report);

  // In the plan's order.
  const std::vector<Album>& albums() const { return albums_; }
  // The place in the plan of an album being downloaded (numbered from 1), or -1.
  int plan_index(int album) const;

  int photos_done() const;
  // The photos of every album to download: listed counts, replaced by what each album's data
  // held once it is done, never fewer than the photos done.
  int photos_total() const;
  int albums_in(AlbumState state) const;
  std::uintmax_t bytes_saved() const { return bytes_saved_; }

 private:
  Album* downloaded(int album);

  std::vector<Album> albums_;
  std::vector<int> plan_indexes_;  // of the albums being downloaded, by number - 1
  std::uintmax_t bytes_saved_ = 0;
};

}  // namespace tamberlo
