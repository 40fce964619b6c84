#include "cli/terminal_observers.h"

#include <algorithm>

#include "text/encoding.h"

namespace tamberlo::cli {

std::string percent_caption(int position, int maximum) {
  if (maximum <= 0) return {};
  const double share = static_cast<double>(position) / static_cast<double>(maximum) * 100.0;
  return std::to_string(static_cast<long long>(share)) + "%";
}

void TerminalAlbumListObserver::log(const Text& text) { output_.log(text); }

void TerminalAlbumListObserver::album_listed(const AlbumEntry& entry, int total) {
  ProgressState state;
  state.position = entry.serial;
  state.maximum = total;
  state.percent = percent_caption(entry.serial, total);
  state.detail = "群相册获取中，耐心等待...";
  output_.progress(state);
}

void TerminalDownloadObserver::log(const Text& text) { output_.log(text); }

void TerminalDownloadObserver::batch_started(int /*albums_to_download*/) {}

void TerminalDownloadObserver::album_started(int number, const AlbumEntry& album) {
  std::lock_guard lock(mutex_);
  album_caption_ = "下载到第[" + std::to_string(number) + "]个相册";
  photo_caption_.clear();
  photo_count_ = local_to_utf8(album.listed_count);
  state_.position = 0;
  state_.maximum = std::max(0, leading_integer(album.listed_count));
  state_.percent.clear();
  show_locked();
}

void TerminalDownloadObserver::photos_found(int count) {
  std::lock_guard lock(mutex_);
  photo_count_ = std::to_string(count);
  state_.maximum = count;
}

void TerminalDownloadObserver::photo_started(int number) {
  std::lock_guard lock(mutex_);
  state_.position = number;
  state_.percent = percent_caption(number, state_.maximum);
  photo_caption_ = photo_count_ + "/" + std::to_string(number);
  show_locked();
}

void TerminalDownloadObserver::album_finished(const AlbumReport& /*report*/) {
  std::lock_guard lock(mutex_);
  photo_caption_.clear();
  show_locked();
}

// The log's last lines already say what the window's closing message says: printed once.
void TerminalDownloadObserver::batch_finished(const DownloadReport&) {}

void TerminalDownloadObserver::show_locked() {
  state_.detail = album_caption_.empty() || photo_caption_.empty()
                      ? album_caption_ + photo_caption_
                      : album_caption_ + " " + photo_caption_;
  output_.progress(state_);
}

}  // namespace tamberlo::cli
