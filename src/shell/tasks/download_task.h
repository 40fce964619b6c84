// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

#include "download/batch_progress.h"
#include "download/download_plan.h"
#include "shell/window/window_pages.h"

// "3：下载选中", "暂停下载" and "继续下载": the ticked albums go to a download batch on a
// worker; its events come back to the window as captions, progress and log lines. The three
// buttons share one spot, and only the one that makes sense now shows. The bar and its captions
// follow the whole batch; each ticked album's row tells its own state.
namespace tamberlo {

class BackupTask;
class TaskHost;
class TransferGate;

class DownloadTask final : public QObject {
  Q_OBJECT

 public:
  // `backup` hears of every batch that ends.
  DownloadTask(TaskHost& host, const CataloguePage& page, BackupTask& backup);
  ~DownloadTask() override;

  void start();
  void pause();
  void resume();
  // A batch has started and not yet finished.
  bool running() const { return batches_running_ > 0; }

  // Window thread: what the batch's events do in the window.
  void batch_started(int albums_to_download);
  void album_started(int album);
  void photos_found(int album, int photos);
  enum class PhotoDone { saved, skipped, failed };
  void photo_done(int album, PhotoDone done);
  void album_finished(int album, const AlbumReport& report);
  void batch_finished(const DownloadReport& report);

 private:
  DownloadPlan plan(const std::filesystem::path& save_root) const;
  void show_buttons(bool download, bool pause, bool resume);
  void cancel_all();
  void show_paused(bool paused);
  void show_batch_progress();
  void show_batch_end(const DownloadReport& report);
  // The album's row, when the list still holds it, shows its state.
  void show_album_state(int plan_index);

  TaskHost& host_;
  const CataloguePage& page_;
  BackupTask& backup_;
  // One gate per batch: the pause buttons work on the newest one.
  std::vector<std::shared_ptr<TransferGate>> gates_;
  int batches_running_ = 0;
  // Of the batch running (or the last one): its albums in plan order, and how far they came.
  std::vector<Text> album_ids_;
  std::unique_ptr<BatchProgress> progress_;
  int newest_album_ = 0;  // the highest album number started
  bool paused_ = false;
  QString status_before_pause_;  // the status line the pause replaced
};

}  // namespace tamberlo
