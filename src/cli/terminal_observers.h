// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

#include "catalogue/album_list_retrieval.h"
#include "cli/terminal_output.h"
#include "download/batch_progress.h"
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
  void albums_listed(const std::vector<AlbumEntry>& albums) override;
  void album_access_probed(const AlbumEntry&) override {}

 private:
  TerminalOutput& output_;
};

// The progress line follows the whole batch, however many albums run at once. The engine hands
// its events over one at a time, so the batch's progress needs no lock of its own here.
class TerminalDownloadObserver final : public DownloadObserver {
 public:
  TerminalDownloadObserver(TerminalOutput& output, const DownloadPlan& plan)
      : output_(output), progress_(plan) {}
  void log(const Text& text) override { output_.log(text); }
  void batch_started(int) override {
    started_ = std::chrono::steady_clock::now();
    show();
  }
  void album_started(int album, const AlbumEntry&) override {
    progress_.album_started(album);
    show();
  }
  void photos_found(int album, int photos) override {
    progress_.photos_found(album, photos);
    show();
  }
  void photo_saved(int album, int, const std::filesystem::path&, std::uintmax_t bytes) override {
    progress_.photo_saved(album, bytes);
    show();
  }
  void photo_skipped(int album, int, const std::filesystem::path&) override {
    progress_.photo_skipped(album);
    show();
  }
  void photo_failed(int album, int, const Text&) override {
    progress_.photo_failed(album);
    show();
  }
  void album_finished(int album, const AlbumReport& report) override {
    progress_.album_finished(album, report);
    show();
  }
  // batch_finished shows nothing: the log's last lines already say what the window's closing
  // message says.

 private:
  void show();

  TerminalOutput& output_;
  BatchProgress progress_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// "N%" of position over maximum, the fraction dropped; empty without a maximum.
std::string percent_caption(int position, int maximum);

}  // namespace tamberlo::cli
