// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "catalogue/album_entry.h"
#include "download/album_keeper.h"
#include "download/photo_file.h"
#include "text/text.h"

// A download batch as the core sees it: the plan a front end hands over, the events it hears
// while the batch runs, and the report it gets at the end. Texts are GBK.
namespace tamberlo {

// Albums a batch may download at the same time.
inline constexpr int kMostAlbumsAtOnce = 8;

struct DownloadOptions {
  // Albums downloaded at the same time (1 to kMostAlbumsAtOnce), each on a worker of its own
  // with its own connection and its own pauses; 1 downloads them one after another.
  int albums_at_once = 1;
  // A photo that cannot be fetched is tried this many times in all before it counts as failed.
  int photo_attempts = 3;
  // A photo the album folder's record names, whose file is still there whole, is not asked
  // for again. Off, every photo is fetched anew and saved beside what is there.
  bool skip_saved = false;
  SuffixSource draw_suffix = clock_suffix_source();
};

struct DownloadPlan {
  std::filesystem::path save_root;  // photos go to save_root/owner/album+count/
  Text owner_account;
  // The albums the user chose, in list order. Those whose access has not been obtained (no data
  // address, or no listed count) are passed over.
  std::vector<AlbumEntry> albums;
  DownloadOptions options;
  // The owner's album list broke off before its end and the plan is "every album": albums
  // after the break were never seen, so the batch cannot end as a whole backup.
  bool album_list_cut_short = false;
  // The owner's whole album list, every album chosen or not, in the service's order; empty when
  // the list is not known whole (it broke off, or the albums were named by hand). The backup
  // keeps each album's place in it and marks the albums it no longer names.
  std::vector<AlbumEntry> listed_albums;
};

// The owner's folder in the save location: save_root/owner/.
std::filesystem::path owner_folder_of(const DownloadPlan& plan);

// Whether the batch downloads the album: one whose access has not been obtained has no data
// address (or no listed count) yet.
bool can_download(const AlbumEntry& album);

struct AlbumReport {
  AlbumEntry album;
  Text album_page;  // the album's page on the service (GBK)
  std::filesystem::path folder;
  bool skipped = false;       // access not obtained: nothing was asked for
  bool data_found = false;    // the album data came within its attempts
  bool folder_ready = false;  // the album folder exists
  int photos_listed = 0;      // photo entries found in the album data
  int photos_saved = 0;
  int photos_failed = 0;   // fetched or written without success, each logged with its reason
  int photos_skipped = 0;  // saved by an earlier run and still there: not asked for again
  // The album data broke off before its end: photos after the break were never seen.
  bool data_cut_short = false;
  // Stopped before its end because the disk is full (here or in another album of the batch).
  bool stopped = false;
  bool cancelled = false;
  // Every photo the album data names that was gone through, in album order.
  std::vector<PhotoOutcome> photos;
  // What is kept beside the photos (album.json, the record of saved photos) could not be
  // written: the photos are there, but the backup of the album is not whole.
  bool data_not_kept = false;
  bool record_not_written = false;
  // No folder, no album data, or album data that names no photo: nothing could be saved.
  bool failed() const { return !skipped && (!folder_ready || !data_found || photos_listed == 0); }
  bool has_failures() const {
    return failed() || photos_failed > 0 || data_cut_short || stopped || data_not_kept ||
           record_not_written;
  }
};

struct DownloadReport {
  std::vector<AlbumReport> albums;    // one per album of the plan, in its order
  int albums_downloaded = 0;          // albums that were not passed over
  int albums_failed = 0;              // without a folder, without album data or without photos
  int albums_skipped = 0;             // passed over: their access has not been obtained
  int albums_cut_short = 0;           // downloaded, but their album data broke off
  bool album_list_cut_short = false;  // as the plan said
  bool disk_full = false;             // the batch stopped there: albums not begun count as failed
  int photos_saved = 0;
  int photos_failed = 0;
  int photos_skipped = 0;  // saved by an earlier run and still there
  // Albums whose album data or record of saved photos could not be written.
  int albums_not_kept = 0;
  // What is kept for the whole owner (owner.json) could not be written.
  bool owner_data_not_written = false;
  bool cancelled = false;  // stopped early: the batch ended without its closing steps
  bool nothing_chosen() const { return albums.empty(); }
  // Everything chosen is on the disk: no album failed or was passed over, no photo failed.
  bool complete() const {
    return !cancelled && !nothing_chosen() && albums_failed == 0 && albums_skipped == 0 &&
           albums_cut_short == 0 && !album_list_cut_short && !disk_full && photos_failed == 0 &&
           albums_not_kept == 0 && !owner_data_not_written;
  }
};

// What a front end hears while a batch runs, in this order: batch_started, then per album
// album_started, photos_found once its album data is read, photo_started / photo_saved /
// photo_failed or photo_skipped for each photo, album_finished; then batch_finished (not after a
// cancellation; without batch_started when nothing was chosen). Log texts come in between, as the
// operation log shows them, each a whole line or more. `album` numbers the albums being downloaded,
// from 1, in the plan's order. With one album at a time every event comes from the thread that runs
// the batch; with several, the albums' events interleave and come from their workers' threads,
// but one at a time, never two at once, and each album's in the order above. An observer
// overrides the events it shows; SerialObserver passes every one on.
class DownloadObserver {
 public:
  virtual ~DownloadObserver() = default;
  virtual void log(const Text& /*text*/) {}
  virtual void batch_started(int /*albums_to_download*/) {}
  virtual void album_started(int /*album*/, const AlbumEntry& /*entry*/) {}
  // The number of photos the album data names: the album's progress runs over these, whatever
  // count the album list gave.
  virtual void photos_found(int /*album*/, int /*photos*/) {}
  virtual void photo_started(int /*album*/, int /*photo*/) {}
  // The photo is in place under its name, with this many bytes.
  virtual void photo_saved(int /*album*/, int /*photo*/, const std::filesystem::path& /*file*/,
                           std::uintmax_t /*bytes*/) {}
  // Saved by an earlier run and still whole on the disk: not asked for again.
  virtual void photo_skipped(int /*album*/, int /*photo*/, const std::filesystem::path& /*file*/) {}
  virtual void photo_failed(int /*album*/, int /*photo*/, const Text& /*reason*/) {}
  // Also for an album that failed (report.failed()): its folder or its data could not be had.
  virtual void album_finished(int /*album*/, const AlbumReport& /*report*/) {}
  virtual void batch_finished(const DownloadReport& /*report*/) {}
};

}  // namespace tamberlo
