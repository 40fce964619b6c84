// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recording_observers.h"

#include <algorithm>
#include <thread>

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

void RecordingAlbumListObserver::albums_listed(const std::vector<AlbumEntry>& albums) {
  std::lock_guard lock(mutex_);
  albums_ = albums;
  ++lists_;
  log_before_list_ = log_;
}

void RecordingAlbumListObserver::album_access_probed(const AlbumEntry& album) {
  std::lock_guard lock(mutex_);
  const auto serial = static_cast<std::size_t>(album.serial);
  if (serial >= 1 && serial <= albums_.size()) albums_[serial - 1] = album;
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

int RecordingAlbumListObserver::lists() const {
  std::lock_guard lock(mutex_);
  return lists_;
}

std::string RecordingAlbumListObserver::log_before_list() const {
  std::lock_guard lock(mutex_);
  return log_before_list_;
}

void RecordingDownloadObserver::log(const Text& text) {
  const InFlight in_flight(*this);
  std::lock_guard lock(mutex_);
  log_ += text;
}

void RecordingDownloadObserver::batch_started(int albums_to_download) {
  record("batch_started " + std::to_string(albums_to_download));
}

void RecordingDownloadObserver::album_started(int album, const AlbumEntry& entry) {
  record("album_started " + std::to_string(album) + " " + gbk_to_utf8(entry.name), album);
}

void RecordingDownloadObserver::photos_found(int album, int photos) {
  record("photos_found " + std::to_string(photos), album);
}

void RecordingDownloadObserver::photo_skipped(int album, int photo,
                                              const std::filesystem::path& file) {
  record("photo_skipped " + std::to_string(photo) + " " + file.filename().string(), album);
}

void RecordingDownloadObserver::photo_started(int album, int photo) {
  record("photo_started " + std::to_string(photo), album);
}

void RecordingDownloadObserver::photo_saved(int album, int photo,
                                            const std::filesystem::path& file, std::uintmax_t) {
  record("photo_saved " + std::to_string(photo) + " " + file.filename().string(), album);
}

void RecordingDownloadObserver::photo_failed(int album, int photo, const Text& reason) {
  record("photo_failed " + std::to_string(photo) + " " + gbk_to_utf8(reason), album);
}

void RecordingDownloadObserver::album_finished(int album, const AlbumReport& report) {
  record("album_finished " + gbk_to_utf8(report.album.name) + " saved " +
             std::to_string(report.photos_saved) + " failed " +
             std::to_string(report.photos_failed) + (report.failed() ? " (album failed)" : ""),
         album);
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

std::string RecordingDownloadObserver::log_utf8() const { return gbk_to_utf8(log_text()); }

std::vector<std::string> RecordingDownloadObserver::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> RecordingDownloadObserver::events_of(int album) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < events_.size(); ++at) {
    if (albums_[at] == album) lines.push_back(events_[at]);
  }
  return lines;
}

int RecordingDownloadObserver::most_events_at_once() const { return most_in_flight_; }

int RecordingDownloadObserver::count(const std::string& line) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(events_.begin(), events_.end(), line));
}

void RecordingDownloadObserver::record(std::string line, int album) {
  const InFlight in_flight(*this);
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(mutex_);
    events_.push_back(line);
    albums_.push_back(album);
    handler = on_event_;
  }
  if (handler) handler(line);
}

RecordingDownloadObserver::InFlight::InFlight(RecordingDownloadObserver& observer)
    : observer_(observer) {
  const int now = ++observer_.in_flight_;
  int most = observer_.most_in_flight_;
  while (now > most && !observer_.most_in_flight_.compare_exchange_weak(most, now)) {
  }
  // A moment inside every event, so that two events handed over at once would meet here.
  std::this_thread::yield();
}

RecordingDownloadObserver::InFlight::~InFlight() { --observer_.in_flight_; }

}  // namespace tamberlo::testing
