#include "download/download_batch.h"

#include "download/album_download.h"
#include "download/download_log.h"

namespace tamberlo {
namespace {

// Albums whose access has not been obtained have no address yet and are passed over.
bool downloadable(const AlbumEntry& album) {
  return !album.data_address.empty() && !album.listed_count.empty();
}

}  // namespace

DownloadReport download_batch(const DownloadPlan& plan, DownloadContext& context) {
  DownloadObserver& observer = context.observer;
  observer.log(download_log::chosen_albums(plan));
  DownloadReport report;
  if (plan.albums.empty()) {
    // Nothing to start: the closing message says no album was chosen.
    observer.batch_finished(report);
    return report;
  }
  for (const AlbumEntry& album : plan.albums) {
    if (downloadable(album)) ++report.albums_downloaded;
  }
  observer.batch_started(report.albums_downloaded);

  int number = 0;
  for (const AlbumEntry& album : plan.albums) {
    if (!downloadable(album)) {
      // Named, so that a user who ticked it learns it was not saved.
      observer.log(download_log::album_passed_over(trim_text(album.name)));
      AlbumReport skipped;
      skipped.album = album;
      skipped.skipped = true;
      ++report.albums_skipped;
      report.albums.push_back(std::move(skipped));
      continue;
    }
    AlbumReport done = download_album(album, ++number, plan, context);
    report.photos_saved += done.photos_saved;
    report.photos_failed += done.photos_failed;
    report.photos_skipped += done.photos_skipped;
    if (done.failed() && !done.cancelled) ++report.albums_failed;
    const bool cancelled = done.cancelled;
    report.albums.push_back(std::move(done));
    if (cancelled) {
      // The front end is going away: nothing more is told.
      report.cancelled = true;
      return report;
    }
  }

  observer.log(download_log::batch_end(report));
  observer.batch_finished(report);
  return report;
}

}  // namespace tamberlo
