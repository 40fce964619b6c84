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
class SilentObserver final : public DownloadObserver {};

}  // namespace tamberlo::bench
