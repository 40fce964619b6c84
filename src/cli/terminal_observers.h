#pragma once

#include <mutex>
#include <string>

#include "catalogue/album_list_retrieval.h"
#include "cli/terminal_output.h"
#include "download/download_plan.h"

// The terminal's listeners to the engines: the log and messages as the window shows them, and
// the progress line with the captions the window shows beside its bar.
namespace tamberlo::cli {

class TerminalAlbumListObserver final : public AlbumListObserver {
 public:
  explicit TerminalAlbumListObserver(TerminalOutput& output) : output_(output) {}
  void log(const Text& text) override;
  // Without a browser there is no page to open: the service is asked all the same.
  void album_page_opened(const Text&) override {}
  void album_listed(const AlbumEntry& entry, int total) override;

 private:
  TerminalOutput& output_;
};

class TerminalDownloadObserver final : public DownloadObserver {
 public:
  explicit TerminalDownloadObserver(TerminalOutput& output) : output_(output) {}
  void log(const Text& text) override;
  void batch_started(int albums_to_download) override;
  void album_started(int number, const AlbumEntry& album) override;
  void photos_found(int count) override;
  void photo_started(int number) override;
  void photo_saved(int, const std::filesystem::path&) override {}
  void photo_skipped(int number, const std::filesystem::path&) override { photo_started(number); }
  void photo_failed(int, const Text&) override {}
  void album_finished(const AlbumReport& report) override;
  void batch_finished(const DownloadReport& report) override;

 private:
  void show_locked();

  TerminalOutput& output_;
  std::mutex mutex_;
  ProgressState state_;
  std::string album_caption_;  // UTF-8
  std::string photo_caption_;
  std::string photo_count_;  // of the album in hand: listed, then as its data names them
};

// "N%" of position over maximum, the fraction dropped; empty without a maximum.
std::string percent_caption(int position, int maximum);

}  // namespace tamberlo::cli
