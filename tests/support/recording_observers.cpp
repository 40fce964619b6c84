#include "support/recording_observers.h"

#include <algorithm>

#include "text/encoding.h"

namespace tamberlo::testing {

bool InstantPacing::wait(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  waits_.push_back(static_cast<int>(duration.count()));
  return cancel_at_ == 0 || static_cast<int>(waits_.size()) < cancel_at_;
}

std::vector<int> InstantPacing::waits() const {
  std::lock_guard lock(mutex_);
  return waits_;
}

int InstantPacing::count(int milliseconds) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(waits_.begin(), waits_.end(), milliseconds));
}

void RecordingAlbumListObserver::log(const Text& text) {
  std::lock_guard lock(mutex_);
  log_ += text;
}

void RecordingAlbumListObserver::album_page_opened(const Text& address) {
  std::lock_guard lock(mutex_);
  pages_.push_back(address);
}

void RecordingAlbumListObserver::album_listed(const AlbumEntry& entry, int total) {
  std::lock_guard lock(mutex_);
  albums_.push_back(entry);
  totals_.push_back(total);
}

std::string RecordingAlbumListObserver::log_text() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> RecordingAlbumListObserver::pages_opened() const {
  std::lock_guard lock(mutex_);
  return pages_;
}

std::vector<AlbumEntry> RecordingAlbumListObserver::albums() const {
  std::lock_guard lock(mutex_);
  return albums_;
}

std::vector<int> RecordingAlbumListObserver::totals() const {
  std::lock_guard lock(mutex_);
  return totals_;
}

void RecordingDownloadObserver::log(const Text& text) {
  std::lock_guard lock(mutex_);
  log_ += text;
}

void RecordingDownloadObserver::batch_started(int albums_to_download) {
  record("batch_started " + std::to_string(albums_to_download));
}

void RecordingDownloadObserver::album_started(int number, const AlbumEntry& album) {
  record("album_started " + std::to_string(number) + " " + local_to_utf8(album.name));
}

void RecordingDownloadObserver::photos_found(int count) {
  record("photos_found " + std::to_string(count));
}

void RecordingDownloadObserver::photo_skipped(int number, const std::filesystem::path& file) {
  record("photo_skipped " + std::to_string(number) + " " + file.filename().string());
}

void RecordingDownloadObserver::photo_started(int number) {
  record("photo_started " + std::to_string(number));
}

void RecordingDownloadObserver::photo_saved(int number, const std::filesystem::path& file) {
  record("photo_saved " + std::to_string(number) + " " + file.filename().string());
}

void RecordingDownloadObserver::photo_failed(int number, const Text& reason) {
  record("photo_failed " + std::to_string(number) + " " + local_to_utf8(reason));
}

void RecordingDownloadObserver::album_finished(const AlbumReport& report) {
  record("album_finished " + local_to_utf8(report.album.name) + " saved " +
         std::to_string(report.photos_saved) + " failed " + std::to_string(report.photos_failed) +
         (report.failed() ? " (album failed)" : ""));
}

void RecordingDownloadObserver::batch_finished(const DownloadReport& report) {
  record("batch_finished saved " + std::to_string(report.photos_saved) + " failed " +
         std::to_string(report.photos_failed) +
         (report.photos_skipped > 0 ? " skipped " + std::to_string(report.photos_skipped) : ""));
}

void RecordingDownloadObserver::on_event(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  on_event_ = std::move(handler);
}

std::string RecordingDownloadObserver::log_text() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::string RecordingDownloadObserver::log_utf8() const { return local_to_utf8(log_text()); }

std::vector<std::string> RecordingDownloadObserver::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

int RecordingDownloadObserver::count(const std::string& line) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(events_.begin(), events_.end(), line));
}

void RecordingDownloadObserver::record(std::string line) {
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(mutex_);
    events_.push_back(line);
    handler = on_event_;
  }
  if (handler) handler(line);
}

}  // namespace tamberlo::testing
