#include "download/download_batch.h"

#include <optional>
#include <vector>

#include "download/album_workers.h"
#include "download/download_log.h"

namespace tamberlo {

bool can_download(const AlbumEntry& album) {
  return !album.data_address.empty() && !album.listed_count.empty();
}

DownloadReport download_batch(const DownloadPlan& plan, DownloadContext& context) {
  DownloadObserver& observer = context.observer;
  observer.log(download_log::chosen_albums(plan));
  std::vector<AlbumJob> jobs;
  for (const AlbumEntry& album : plan.albums) {
    if (can_download(album)) jobs.push_back(AlbumJob{&album, static_cast<int>(jobs.size()) + 1});
  }
  DownloadReport report;
  report.albums_downloaded = static_cast<int>(jobs.size());
  observer.batch_started(report.albums_downloaded);

  std::vector<std::optional<AlbumReport>> done = download_albums(jobs, plan, context);
  auto next_done = done.begin();
  for (const AlbumEntry& album : plan.albums) {
    if (!can_download(album)) {
      // Albums whose access has not been obtained have no address yet and are passed over.
      AlbumReport skipped;
      skipped.album = album;
      skipped.skipped = true;
      report.albums.push_back(std::move(skipped));
      continue;
    }
    std::optional<AlbumReport>& album_done = *next_done++;
    if (!album_done) {
      report.cancelled = true;  // cancelled before its turn came
      continue;
    }
    report.photos_saved += album_done->photos_saved;
    report.photos_failed += album_done->photos_failed;
    if (album_done->cancelled) report.cancelled = true;
    if (album_done->failed() && !album_done->cancelled) ++report.albums_failed;
    report.albums.push_back(std::move(*album_done));
  }
  // The front end is going away: nothing more is told.
  if (report.cancelled) return report;

  observer.log(download_log::batch_done());
  observer.log(download_log::totals(report) + "\r\n\r\n");
  observer.batch_finished(report);
  return report;
}

}  // namespace tamberlo
