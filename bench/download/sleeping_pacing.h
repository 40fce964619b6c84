// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

#include "catalogue/pacing.h"
#include "download/download_plan.h"

namespace tamberlo::bench {

// The download's pauses as the real worker makes them (or, to see the engine's own cost, none),
// with the time they really took: a sleep always overshoots a little.
class SleepingPacing final : public Pacing {
 public:
  explicit SleepingPacing(bool sleeps) : sleeps_(sleeps) {}
  bool wait(std::chrono::milliseconds duration) override;
  double slept_seconds() const { return slept_seconds_; }

 private:
  bool sleeps_ = true;
  double slept_seconds_ = 0;
};

// Nobody looks at this download.
class SilentObserver final : public DownloadObserver {
 public:
  void log(const Text&) override {}
  void batch_started(int) override {}
  void album_started(int, const AlbumEntry&) override {}
  void photos_found(int, int) override {}
  void photo_started(int, int) override {}
  void photo_saved(int, int, const std::filesystem::path&, std::uintmax_t) override {}
  void photo_skipped(int, int, const std::filesystem::path&) override {}
  void photo_failed(int, int, const Text&) override {}
  void album_finished(int, const AlbumReport&) override {}
  void batch_finished(const DownloadReport&) override {}
};

}  // namespace tamberlo::bench
