// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>

#include "download/download_plan.h"

namespace tamberlo {

// Hands the events of albums downloaded at the same time to the front end's observer one at a
// time: a front end never hears two events at once, and a log text is never cut into by
// another album's.
class SerialObserver final : public DownloadObserver {
 public:
  explicit SerialObserver(DownloadObserver& observer) : observer_(observer) {}

  void log(const Text& text) override;
  void batch_started(int albums_to_download) override;
  void album_started(int album, const AlbumEntry& entry) override;
  void photos_found(int album, int photos) override;
  void photo_started(int album, int photo) override;
  void photo_saved(int album, int photo, const std::filesystem::path& file,
                   std::uintmax_t bytes) override;
  void photo_skipped(int album, int photo, const std::filesystem::path& file) override;
  void photo_failed(int album, int photo, const Text& reason) override;
  void album_finished(int album, const AlbumReport& report) override;
  void batch_finished(const DownloadReport& report) override;

 private:
  DownloadObserver& observer_;
  std::mutex mutex_;
};

}  // namespace tamberlo
