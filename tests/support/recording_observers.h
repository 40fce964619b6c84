// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/album_list_retrieval.h"
#include "catalogue/pacing.h"
#include "download/download_plan.h"

// What the engines tell a front end, kept for tests to read: the log as the window would show
// it, the albums and photos reported, and the pauses asked for. Texts stay GBK as reported.
namespace tamberlo::testing {

// Pauses that return at once, each recorded; a test can end the work at the Nth pause.
class InstantPacing final : public Pacing {
 public:
  bool wait(std::chrono::milliseconds duration) override;
  // From the Nth pause on (1-based) the work counts as cancelled.
  void cancel_at(int pause_number) { cancel_at_ = pause_number; }
  std::vector<int> waits() const;  // milliseconds, in order
  int count(int milliseconds) const;

 private:
  mutable std::mutex mutex_;
  std::vector<int> waits_;
  int cancel_at_ = 0;
};

class RecordingAlbumListObserver final : public AlbumListObserver {
 public:
  void log(const Text& text) override;
  void album_page_opened(const Text& address) override;
  void albums_listed(const std::vector<AlbumEntry>& albums) override;
  void album_access_probed(const AlbumEntry& album) override;

  std::string log_text() const;  // GBK
  std::vector<std::string> pages_opened() const;
  // The albums as listed, each with the access its probe found.
  std::vector<AlbumEntry> albums() const;
  int lists() const;  // how often the whole list was reported
  // The log text that had been written when the list was reported.
  std::string log_before_list() const;

 private:
  mutable std::mutex mutex_;
  std::string log_;
  std::vector<std::string> pages_;
  std::vector<AlbumEntry> albums_;
  int lists_ = 0;
  std::string log_before_list_;
};

// Every event as one readable UTF-8 line ("album_started 1 春游", "photos_found 3",
// "photo_saved 2 2_2.jpg", "photo_skipped 1 1_7.jpg", "photo_failed 3 不是图片"), log texts
// apart. The photo lines name the photo only; events_of(album) gives the lines of one album, as
// albums downloaded at once interleave.
class RecordingDownloadObserver final : public DownloadObserver {
 public:
  void log(const Text& text) override;
  void batch_started(int albums_to_download) override;
  void album_started(int album, const AlbumEntry& entry) override;
  void photos_found(int album, int photos) override;
  void photo_started(int album, int photo) override;
  void photo_saved(int album, int photo, const std::filesystem::path& file,
                   std::uintmax_t bytes) override;
  void photo_skipped(int album, int photo, const std::filesystem::path& file) override;
  void photo_failed(int album, int photo, const Text& reason) override;
  void album_finished(int album, const AlbumReport& report) override;
  void batch_finished(const DownloadReport& report) override;

  // Runs after every event with its line (a test can pause or cancel from there).
  void on_event(std::function<void(const std::string& line)> handler);

  std::string log_text() const;  // GBK, as the window's log would hold it
  std::string log_utf8() const;
  std::vector<std::string> events() const;
  std::vector<std::string> events_of(int album) const;  // from album_started to album_finished
  int count(const std::string& line) const;
  // The most events (log texts included) that were being handed over at the same time.
  int most_events_at_once() const;

 private:
  // Counts an event in hand from its start to its end.
  class InFlight final {
   public:
    explicit InFlight(RecordingDownloadObserver& observer);
    ~InFlight();

   private:
    RecordingDownloadObserver& observer_;
  };

  void record(std::string line, int album = 0);

  mutable std::mutex mutex_;
  std::string log_;
  std::vector<std::string> events_;
  std::vector<int> albums_;  // of each event; 0: the batch's own
  std::atomic<int> in_flight_{0};
  std::atomic<int> most_in_flight_{0};
  std::function<void(const std::string&)> on_event_;
};

}  // namespace tamberlo::testing
