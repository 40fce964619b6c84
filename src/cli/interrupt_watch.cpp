// SPDX-License-Identifier: GPL-3.0-or-later
// What an interruption does, the same on every system; platform_posix.cpp and
// platform_windows.cpp watch for it.
#include "cli/interrupt_watch.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "cli/cli_options.h"
#include "download/part_files.h"

namespace tamberlo::cli {

void InterruptWatch::on_interrupt(std::function<void()> stop) {
  std::lock_guard lock(stop_mutex_);
  stop_ = std::move(stop);
}

void InterruptWatch::interrupt(int number) {
  if (interrupted_.exchange(true)) {
    // Asked twice: the user does not want to wait for the orderly stop. The photos being
    // written go first, since nothing unwinds to remove them after _Exit.
    if (PartFiles* part_files = part_files_.load()) part_files->remove_own();
    std::_Exit(128 + number);
  }
  signal_number_ = number;
  std::function<void()> stop;
  {
    std::lock_guard lock(stop_mutex_);
    stop = stop_;
  }
  if (stop) {
    stop();
    return;
  }
  // No run has begun that could stop in order: nothing is being written yet, and the program
  // may be waiting on something only the system can end (a slow disk, a network file system).
  std::fputs("tamberlo-cli: interrupted\n", stderr);
  std::_Exit(kExitInterrupted);
}

}  // namespace tamberlo::cli
