#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "download/download_plan.h"

// "3：下载选中", "暂停下载" and "继续下载": the ticked albums go to a download batch on a
// worker; its events come back to the window as captions, progress and log lines. The three
// buttons share one spot, and only the one that makes sense now shows.
namespace tamberlo {

class MainWindow;
class TransferGate;

class DownloadTask final : public QObject {
  Q_OBJECT

 public:
  explicit DownloadTask(MainWindow& window);
  ~DownloadTask() override;

  void start();
  void pause();
  void resume();
  // A batch has started and not yet finished.
  bool running() const { return batches_running_ > 0; }

  // Window thread: what the batch's events do in the window.
  void batch_started(int albums_to_download);
  void album_started(int number, const Text& listed_count);
  void photo_started(int number);
  void album_finished();
  void batch_finished(const DownloadReport& report);

 private:
  DownloadPlan plan() const;
  void show_buttons(bool download, bool pause, bool resume);
  void cancel_all();

  MainWindow& window_;
  // One gate per batch: the pause buttons work on the newest one.
  std::vector<std::shared_ptr<TransferGate>> gates_;
  int batches_running_ = 0;
  Text listed_count_;  // of the album in hand
  int photo_maximum_ = 0;
};

}  // namespace tamberlo
