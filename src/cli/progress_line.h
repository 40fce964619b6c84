// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace tamberlo {
class BatchProgress;
}

// The progress bar of the terminal: one line on a terminal that is redrawn in place. Only used
// when standard error is a terminal, so redirected output never fills with redraws.
namespace tamberlo::cli {

struct ProgressState {
  int position = 0;
  int maximum = 0;
  std::string percent;  // caption of 标签_进度条比例, UTF-8
  std::string detail;   // what goes after the bar (album and photo in hand), UTF-8
};

// A download batch as the line shows it: the bar over the photos done of all, then the albums
// done, running and waiting, the photos, the bytes saved per second and the time left, both
// reckoned from the batch's start:
//   [#####     ] 52%  相册 完成2 进行3 等待1  照片 125/240  1.6 MB/s  剩余 00:41
ProgressState batch_progress_state(const BatchProgress& progress,
                                   std::chrono::duration<double> elapsed);

class ProgressLine final {
 public:
  // columns: the terminal's width (0: unknown); the line is cut to fit, since a line that
  // wraps can no longer be drawn over in place.
  explicit ProgressLine(std::ostream& terminal, int bar_width = 30, int columns = 0);

  void show(const ProgressState& state);
  // Erases the line so other output can take its place; show() draws it again.
  void clear();
  bool shown() const { return shown_; }

  // The line as show() draws it, without the terminal controls.
  static std::string render(const ProgressState& state, int bar_width, int columns = 0);

 private:
  std::ostream& terminal_;
  int bar_width_;
  int columns_;
  bool shown_ = false;
};

}  // namespace tamberlo::cli
