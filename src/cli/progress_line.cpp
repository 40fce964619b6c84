// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_line.h"

#include <algorithm>
#include <cstdio>

#include "cli/terminal_cells.h"
#include "cli/terminal_observers.h"
#include "download/batch_progress.h"

namespace tamberlo::cli {

namespace {
// Carriage return and "erase to end of line": the next drawing starts on a clean line.
constexpr std::string_view kClearLine = "\r\x1b[K";
// "850 KB/s", "1.6 MB/s"; nothing before the first photo.
std::string speed_text(double bytes_per_second) {
  char text[32];
  if (bytes_per_second >= 1024.0 * 1024.0) {
    std::snprintf(text, sizeof text, "%.1f MB/s", bytes_per_second / (1024.0 * 1024.0));
  } else {
    std::snprintf(text, sizeof text, "%.0f KB/s", bytes_per_second / 1024.0);
  }
  return text;
}

// "00:41", "1:02:05".
std::string duration_text(double seconds) {
  const long long whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

ProgressState batch_progress_state(const BatchProgress& progress,
                                   std::chrono::duration<double> elapsed) {
  using State = BatchProgress::AlbumState;
  const int done = progress.photos_done();
  const int total = progress.photos_total();
  ProgressState state;
  state.position = done;
  state.maximum = total;
  state.percent = percent_caption(done, total);
  state.detail = "相册 完成" +
                 std::to_string(progress.albums_in(State::done) +
                                progress.albums_in(State::failed)) +
                 " 进行" + std::to_string(progress.albums_in(State::downloading)) + " 等待" +
                 std::to_string(progress.albums_in(State::waiting)) + "  照片 " +
                 std::to_string(done) + "/" + std::to_string(total);
  const double seconds = elapsed.count();
  // Before the first photo, and in the first moments, a rate says nothing yet.
  if (done > 0 && seconds >= 1.0) {
    state.detail += "  " + speed_text(static_cast<double>(progress.bytes_saved()) / seconds);
    state.detail += "  剩余 " + duration_text(seconds * (total - done) / done);
  }
  return state;
}

ProgressLine::ProgressLine(std::ostream& terminal, int bar_width, int columns)
    : terminal_(terminal), bar_width_(std::max(bar_width, 1)), columns_(std::max(columns, 0)) {}

std::string ProgressLine::render(const ProgressState& state, int bar_width, int columns) {
  // An album may hold more photos than its listed count, and a listed count of 0 leaves no
  // maximum at all: the bar then stays full or empty instead of overflowing.
  int filled = 0;
  if (state.maximum > 0) {
    const long long position = std::clamp(state.position, 0, state.maximum);
    filled = static_cast<int>(position * bar_width / state.maximum);
  }
  std::string line = "[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(bar_width - filled), ' ');
  line += "]";
  if (!state.percent.empty()) {
    line += " " + state.percent;
  }
  if (!state.detail.empty()) {
    line += "  " + state.detail;
  }
  // The last column stays free: some terminals wrap as soon as it is written.
  return columns > 0 ? cut_to_width(line, columns - 1) : line;
}

void ProgressLine::show(const ProgressState& state) {
  terminal_ << kClearLine << render(state, bar_width_, columns_) << std::flush;
  shown_ = true;
}

void ProgressLine::clear() {
  if (shown_) {
    terminal_ << kClearLine << std::flush;
    shown_ = false;
  }
}

}  // namespace tamberlo::cli
