// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <memory>

#include "catalogue/album_list_retrieval.h"

// "2:获取相册": reads the browser's cookies, runs the album list retrieval on a worker and shows
// its events in the window as they come: the progress, each album's row, the end. A new press
// cancels the retrieval still running; closing the window cancels it too.
namespace tamberlo {

class MainWindow;
class TransferGate;

class RetrievalTask final : public QObject {
  Q_OBJECT

 public:
  explicit RetrievalTask(MainWindow& window);
  ~RetrievalTask() override;

  void start();

  // Window thread: what the worker's events do in the window. `run` numbers the retrieval,
  // so events of one that a newer press replaced change nothing.
  void worker_started(int run);
  void log(int run, const Text& text);
  void album_page_opened(int run, const Text& address);
  void album_listed(int run, const AlbumEntry& album, const QImage& cover, int total);
  void finished(int run, const AlbumListResult& result);

 private:
  void begin(int run, const QString& cookies);
  void replace_rows(int run);
  void show_total(int albums);
  void cancel();

  MainWindow& window_;
  int run_ = 0;
  int rows_of_run_ = 0;  // the retrieval whose rows the list shows
  AlbumListRequest request_;
  std::shared_ptr<TransferGate> gate_;
};

}  // namespace tamberlo
