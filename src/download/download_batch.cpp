// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/download_batch.h"

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "download/album_workers.h"
#include "download/download_log.h"
#include "download/folder_naming.h"

namespace tamberlo {

std::filesystem::path owner_folder_of(const DownloadPlan& plan) {
  return plan.save_root / path_from_gbk(owner_folder_name(plan.owner_account));
}

bool can_download(const AlbumEntry& album) {
  return !album.data_address.empty() && !album.listed_count.empty();
}

namespace {

// Albums whose access has not been obtained have no address yet and are passed over.
void add_skipped_album(const AlbumEntry& album, DownloadReport& report) {
  AlbumReport skipped;
  skipped.album = album;
  skipped.skipped = true;
  ++report.albums_skipped;
  report.albums.push_back(std::move(skipped));
}

// One album the batch handed to its workers, whether it ran or not.
void add_album_outcome(const AlbumEntry& album, std::optional<AlbumReport>& album_done,
                       DownloadReport& report) {
  if (!album_done && report.disk_full) {
    // Not begun: the disk was full before its turn came.
    AlbumReport not_begun;
    not_begun.album = album;
    ++report.albums_failed;
    report.albums.push_back(std::move(not_begun));
    return;
  }
  if (!album_done) {
    report.cancelled = true;  // cancelled before its turn came
    return;
  }
  report.photos_saved += album_done->photos_saved;
  report.photos_failed += album_done->photos_failed;
  report.photos_skipped += album_done->photos_skipped;
  if (album_done->cancelled) report.cancelled = true;
  if (album_done->data_cut_short && !album_done->failed()) ++report.albums_cut_short;
  if (album_done->data_not_kept || album_done->record_not_written) ++report.albums_not_kept;
  if (album_done->failed() && !album_done->cancelled) ++report.albums_failed;
  report.albums.push_back(std::move(*album_done));
}

}  // namespace

DownloadReport download_batch(const DownloadPlan& plan, DownloadContext& context) {
  DownloadObserver& observer = context.observer;
  observer.log(download_log::chosen_albums(plan));
  if (plan.albums.empty()) {
    // Nothing to start: the closing message says no album was chosen.
    DownloadReport nothing;
    observer.batch_finished(nothing);
    return nothing;
  }
  // Named, so that a user who ticked one learns it was not saved.
  for (const AlbumEntry& album : plan.albums) {
    if (!can_download(album)) observer.log(download_log::album_passed_over(trim_text(album.name)));
  }
  std::vector<AlbumJob> jobs;
  for (const AlbumEntry& album : plan.albums) {
    if (can_download(album)) jobs.push_back(AlbumJob{&album, static_cast<int>(jobs.size()) + 1});
  }
  if (context.keeper != nullptr) {
    if (const Text told = context.keeper->batch_starting(plan); !told.empty()) observer.log(told);
  }
  DownloadReport report;
  report.album_list_cut_short = plan.album_list_cut_short;
  report.albums_downloaded = static_cast<int>(jobs.size());
  observer.batch_started(report.albums_downloaded);

  std::atomic<bool> disk_full{false};
  DownloadContext batch_context = context;
  batch_context.disk_full = &disk_full;
  std::vector<std::optional<AlbumReport>> done = download_albums(jobs, plan, batch_context);
  report.disk_full = disk_full;
  auto next_done = done.begin();
  for (const AlbumEntry& album : plan.albums) {
    if (!can_download(album)) {
      add_skipped_album(album, report);
    } else {
      add_album_outcome(album, *next_done++, report);
    }
  }
  // The front end is going away: nothing more is told.
  if (report.cancelled) return report;

  BatchKept kept;
  if (context.keeper != nullptr) kept = context.keeper->batch_ended(plan, report);
  report.owner_data_not_written = kept.owner_data_failed;
  observer.log(download_log::batch_end(report));
  // The log ends with what this backup changed against the one before.
  if (!kept.log.empty()) observer.log(kept.log);
  observer.batch_finished(report);
  return report;
}

}  // namespace tamberlo
