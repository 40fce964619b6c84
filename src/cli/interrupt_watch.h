// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace tamberlo {
class PartFiles;
}

// Ctrl+C and termination requests turned into an orderly stop: the signals are taken on a
// thread of their own (never in a signal handler), so stopping may lock and wake waiters.
namespace tamberlo::cli {

class InterruptWatch final {
 public:
  // Blocks SIGINT and SIGTERM for the calling thread and every thread it starts afterwards:
  // construct it in main before any other thread exists.
  InterruptWatch();
  ~InterruptWatch();

  // Called once, on the watch's thread, at the first interruption. A second interruption
  // while the first is being handled ends the process at once, and so does one that comes
  // before any stop was given. SIGTERM (what `timeout` and service managers send) is taken as
  // Ctrl+C is: the run stops in order and ends with status 130.
  void on_interrupt(std::function<void()> stop);
  // The photos being written, removed at an immediate end; given before any run begins.
  void remove_at_immediate_end(PartFiles& part_files) { part_files_ = &part_files; }
  bool interrupted() const { return interrupted_; }
  // An interruption by the signal of that number (SIGINT, SIGTERM; Windows' console events are
  // given the same numbers), as the platform's watcher receives it.
  void interrupt(int number);
  int signal_number() const { return signal_number_; }

 private:
  void watch();

  std::atomic<PartFiles*> part_files_{nullptr};
  std::atomic<bool> interrupted_{false};
  std::atomic<int> signal_number_{0};
  std::atomic<bool> closing_{false};
  std::function<void()> stop_;
  std::mutex stop_mutex_;
  std::thread thread_;
};

}  // namespace tamberlo::cli
