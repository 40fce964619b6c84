// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_observers.h"

#include <filesystem>

#include "text/encoding.h"

namespace tamberlo::cli {

std::string percent_caption(int position, int maximum) {
  if (maximum <= 0) return {};
  const double share = static_cast<double>(position) / static_cast<double>(maximum) * 100.0;
  return std::to_string(static_cast<long long>(share)) + "%";
}

void TerminalAlbumListObserver::log(const Text& text) { output_.log(text); }

// The whole list comes at once, so the bar goes to its end in one step.
void TerminalAlbumListObserver::albums_listed(const std::vector<AlbumEntry>& albums) {
  const int total = static_cast<int>(albums.size());
  ProgressState state;
  state.position = total;
  state.maximum = total;
  state.percent = percent_caption(total, total);
  state.detail = "群相册获取中，耐心等待...";
  output_.progress(state);
}

void TerminalDownloadObserver::show() {
  output_.progress(batch_progress_state(progress_, std::chrono::steady_clock::now() - started_));
}

}  // namespace tamberlo::cli
