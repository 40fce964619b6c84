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

void TerminalDownloadObserver::log(const Text& text) { output_.log(text); }

void TerminalDownloadObserver::batch_started(int /*albums_to_download*/) {
  started_ = std::chrono::steady_clock::now();
  show();
}

void TerminalDownloadObserver::album_started(int album, const AlbumEntry& /*entry*/) {
  progress_.album_started(album);
  show();
}

void TerminalDownloadObserver::photos_found(int album, int photos) {
  progress_.photos_found(album, photos);
  show();
}

void TerminalDownloadObserver::photo_skipped(int album, int /*photo*/,
                                             const std::filesystem::path& /*file*/) {
  progress_.photo_skipped(album);
  show();
}

void TerminalDownloadObserver::photo_saved(int album, int /*photo*/,
                                           const std::filesystem::path& /*file*/,
                                           std::uintmax_t bytes) {
  progress_.photo_saved(album, bytes);
  show();
}

void TerminalDownloadObserver::photo_failed(int album, int /*photo*/, const Text& /*reason*/) {
  progress_.photo_failed(album);
  show();
}

void TerminalDownloadObserver::album_finished(int album, const AlbumReport& report) {
  progress_.album_finished(album, report);
  show();
}

// The log's last lines already say what the window's closing message says: printed once.
void TerminalDownloadObserver::batch_finished(const DownloadReport&) {}

void TerminalDownloadObserver::show() {
  output_.progress(
      batch_progress_state(progress_, std::chrono::steady_clock::now() - started_));
}

}  // namespace tamberlo::cli
