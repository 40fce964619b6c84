// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/serial_observer.h"

namespace tamberlo {

// Each event holds mutex_ for the whole forwarded call, so one album's handler finishes before
// another album's starts. Because std::mutex is not recursive, a handler that calls back into this
// SerialObserver on the same thread blocks for ever.
void SerialObserver::log(const Text& text) {
  std::lock_guard lock(mutex_);
  observer_.log(text);
}

// Every other event takes the same single mutex, so all events of a batch are ordered one after
// another.
void SerialObserver::batch_started(int albums_to_download) {
  std::lock_guard lock(mutex_);
  observer_.batch_started(albums_to_download);
}

void SerialObserver::album_started(int album, const AlbumEntry& entry) {
  std::lock_guard lock(mutex_);
  observer_.album_started(album, entry);
}

void SerialObserver::photos_found(int album, int photos) {
  std::lock_guard lock(mutex_);
  observer_.photos_found(album, photos);
}

void SerialObserver::photo_skipped(int album, int photo, const std::filesystem::path& file) {
  std::lock_guard lock(mutex_);
  observer_.photo_skipped(album, photo, file);
}

void SerialObserver::photo_started(int album, int photo) {
  std::lock_guard lock(mutex_);
  observer_.photo_started(album, photo);
}

void SerialObserver::photo_saved(int album, int photo, const std::filesystem::path& file,
                                 std::uintmax_t bytes) {
  std::lock_guard lock(mutex_);
  observer_.photo_saved(album, photo, file, bytes);
}

void SerialObserver::photo_failed(int album, int photo, const Text& reason) {
  std::lock_guard lock(mutex_);
  observer_.photo_failed(album, photo, reason);
}

void SerialObserver::album_finished(int album, const AlbumReport& report) {
  std::lock_guard lock(mutex_);
  observer_.album_finished(album, report);
}

// The final report waits until any event still being handled has finished.
void SerialObserver::batch_finished(const DownloadReport& report) {
  std::lock_guard lock(mutex_);
  observer_.batch_finished(report);
}

}  // namespace tamberlo
