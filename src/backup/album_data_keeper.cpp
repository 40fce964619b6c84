// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/album_data_keeper.h"

#include <chrono>

#include "backup/album_data.h"
#include "backup/backup_log.h"
#include "download/download_log.h"
#include "download/download_plan.h"

namespace tamberlo {

Text AlbumDataKeeper::album_downloaded(const DownloadPlan& plan, const AlbumReport& report) {
  std::error_code error;
  if (write_album_data(report.folder, album_data_of(plan, report, std::chrono::system_clock::now()),
                       error)) {
    return {};
  }
  return backup_log::album_data_not_written(report.folder / kAlbumDataName,
                                            download_log::file_reason(error));
}

}  // namespace tamberlo
