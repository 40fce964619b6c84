// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/batch_progress.h"

#include <algorithm>

namespace tamberlo {

// Every plan album gets a slot, but only those the batch downloads get a number, so
// plan_indexes_[n - 1] holds the slot of album n. With albums A (downloadable), B (passed over)
// and C (downloadable), plan_indexes_ is {0, 2}, and album 2 is C in slot 2.
BatchProgress::BatchProgress(const DownloadPlan& plan) {
  for (const AlbumEntry& entry : plan.albums) {
    Album album;
    if (can_download(entry)) {
      // A count whose leading number comes out negative counts as 0 until photos_found gives the
      // album data's own count.
      album.photos = std::max(0, leading_integer(entry.listed_count));
      plan_indexes_.push_back(static_cast<int>(albums_.size()));
    } else {
      album.state = AlbumState::skipped;
    }
    albums_.push_back(album);
  }
}

int BatchProgress::plan_index(int album) const {
  // Numbers outside 1 to the downloaded count, 0 included, give -1, so an event for an album with
  // no slot changes nothing.
  if (album < 1 || album > static_cast<int>(plan_indexes_.size())) return -1;
  return plan_indexes_[static_cast<std::size_t>(album - 1)];
}

BatchProgress::Album* BatchProgress::downloaded(int album) {
  const int index = plan_index(album);
  return index < 0 ? nullptr : &albums_[static_cast<std::size_t>(index)];
}

void BatchProgress::album_started(int album) {
  if (Album* found = downloaded(album)) found->state = AlbumState::downloading;
}

void BatchProgress::photos_found(int album, int photos) {
  if (Album* found = downloaded(album)) found->photos = photos;
}

void BatchProgress::photo_skipped(int album) {
  if (Album* found = downloaded(album)) ++found->skipped;
}

void BatchProgress::photo_saved(int album, std::uintmax_t bytes) {
  if (Album* found = downloaded(album)) ++found->saved;
  // The bytes count towards the batch even when the album number has no slot.
  bytes_saved_ += bytes;
}

void BatchProgress::photo_failed(int album) {
  if (Album* found = downloaded(album)) ++found->failed;
}

// The report's photo count replaces the listed one. An album that failed, or that lost even one
// photo, ends in the failed state; one whose data was cut short with no failed photo ends done.
void BatchProgress::album_finished(int album, const AlbumReport& report) {
  Album* found = downloaded(album);
  if (found == nullptr) return;
  found->photos = report.photos_listed;
  found->album_failed = report.failed();
  found->state = report.failed() || report.photos_failed > 0 ? AlbumState::failed
                                                             : AlbumState::done;
}

int BatchProgress::photos_done() const {
  int done = 0;
  for (const Album& album : albums_) done += album.done();
  return done;
}

int BatchProgress::photos_total() const {
  int total = 0;
  for (const Album& album : albums_) {
    // Passed-over albums add nothing. The max keeps the total from falling below the work done:
    // listed 10 with 12 photos done counts 12.
    if (album.state != AlbumState::skipped) total += std::max(album.photos, album.done());
  }
  return total;
}

int BatchProgress::albums_in(AlbumState state) const {
  return static_cast<int>(std::count_if(albums_.begin(), albums_.end(),
                                        [state](const Album& album) { return album.state == state; }));
}

}  // namespace tamberlo
