// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/progress_line.h"

// What the terminal front end prints: the operation log, the messages the window would show in
// a box, and the progress line on a terminal. It takes GBK as the engines report it and prints
// UTF-8 with "\n" line ends and control characters replaced, so nothing the service names can
// steer the terminal. Thread-safe: the engines report from their thread while the signal
// watcher may end the run.
namespace tamberlo::cli {

struct TerminalOutputSetup {
  std::ostream* log = nullptr;       // the operation log; null: dropped
  std::ostream* messages = nullptr;  // messages, one line each; null: dropped
  ProgressLine* progress = nullptr;  // null: no progress shown
};

class TerminalOutput final {
 public:
  explicit TerminalOutput(TerminalOutputSetup setup) : setup_(setup) {}

  void log(const std::string& gbk_text);
  void message(const std::string& gbk_text);
  // The progress line (UTF-8 captions); not drawn once the run has been stopped.
  void progress(const ProgressState& state);
  // No more progress: the run is being stopped.
  void stop_progress();
  // Ends the output: a "\r" held back at the log's end goes out, the progress line is erased.
  void finish();
  // A write to the log or the messages failed (standard output closed, or a pipe whose reader
  // has gone); that stream has not been written since.
  bool output_lost() const;

 private:
  void write_locked(std::ostream*& stream, std::string_view utf8);
  void redraw_locked();

  TerminalOutputSetup setup_;
  mutable std::mutex mutex_;
  ProgressState state_;
  bool progress_started_ = false;
  bool progress_stopped_ = false;
  bool log_holds_cr_ = false;
  bool output_lost_ = false;
};

}  // namespace tamberlo::cli
