// SPDX-License-Identifier: GPL-3.0-or-later
#include "sleeping_pacing.h"

#include <thread>

namespace tamberlo::bench {

bool SleepingPacing::wait(std::chrono::milliseconds duration) {
  // Without sleeps the pause is skipped and adds nothing to slept_seconds_.
  if (!sleeps_) return true;
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(duration);
  // Adds the time that actually passed rather than the requested duration, since a sleep can
  // overshoot.
  slept_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace tamberlo::bench
