#pragma once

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
  void album_listed(const AlbumEntry& entry, int total) override;

  std::string log_text() const;  // GBK
  std::vector<std::string> pages_opened() const;
  std::vector<AlbumEntry> albums() const;
  std::vector<int> totals() const;  // the total given with each album

 private:
  mutable std::mutex mutex_;
  std::string log_;
  std::vector<std::string> pages_;
  std::vector<AlbumEntry> albums_;
  std::vector<int> totals_;
};

// Every event as one readable UTF-8 line ("album_started 1 春游", "photos_found 3",
// "photo_saved 2 2_2.jpg", "photo_skipped 1 1_7.jpg", "photo_failed 3 不是图片"), log texts
// apart.
class RecordingDownloadObserver final : public DownloadObserver {
 public:
  void log(const Text& text) override;
  void batch_started(int albums_to_download) override;
  void album_started(int number, const AlbumEntry& album) override;
  void photos_found(int count) override;
  void photo_started(int number) override;
  void photo_saved(int number, const std::filesystem::path& file) override;
  void photo_skipped(int number, const std::filesystem::path& file) override;
  void photo_failed(int number, const Text& reason) override;
  void album_finished(const AlbumReport& report) override;
  void batch_finished(const DownloadReport& report) override;

  // Runs after every event with its line (a test can pause or cancel from there).
  void on_event(std::function<void(const std::string& line)> handler);

  std::string log_text() const;  // GBK, as the window's log would hold it
  std::string log_utf8() const;
  std::vector<std::string> events() const;
  int count(const std::string& line) const;

 private:
  void record(std::string line);

  mutable std::mutex mutex_;
  std::string log_;
  std::vector<std::string> events_;
  std::function<void(const std::string&)> on_event_;
};

}  // namespace tamberlo::testing
