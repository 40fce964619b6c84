// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "catalogue/album_list_retrieval.h"
#include "shell/window/album_list_model.h"
#include "shell/window/window_pages.h"

// "2:获取相册": reads the browser's cookies, runs the album list retrieval on a worker and shows
// its events in the window as they come: the whole list at once, the probes' answers, the end;
// with "有封面图" the covers follow behind the list (CoverLoader). A new press cancels the
// retrieval still running; closing the window cancels it too. While a download batch runs, no
// retrieval starts.
namespace tamberlo {

class BackupTask;
class CoverLoader;
class EmbeddedBrowser;
class TaskHost;
class TransferGate;

class RetrievalTask final : public QObject {
  Q_OBJECT

 public:
  // The cookies come from `browser`, which also follows the album pages the retrieval opens;
  // `backup` hears of every owner's list shown; `covers` fills in the covers of the list.
  RetrievalTask(TaskHost& host, const CataloguePage& page, EmbeddedBrowser& browser,
                BackupTask& backup, std::unique_ptr<CoverLoader> covers);
  ~RetrievalTask() override;

  void start();
  // From the press until the list (or the reason there is none) is shown.
  bool running() const { return running_; }

  // Window thread: what the worker's events do in the window. `run` numbers the retrieval,
  // so events of one that a newer press replaced change nothing.
  void worker_started(int run);
  void log(int run, const Text& text);
  void album_page_opened(int run, const Text& address);
  // The rows were made on the worker (AlbumListModel::rows_of), so thousands cost the window
  // thread only their insertion.
  void albums_listed(int run, const std::vector<AlbumEntry>& albums,
                     std::vector<AlbumListModel::Row> rows);
  void album_access_probed(int run, const AlbumEntry& album);
  void finished(int run, const AlbumListResult& result);

 private:
  void begin(int run, const QString& cookies);
  void replace_rows(int run);
  void show_total(int albums);
  void show_refusal(const AlbumListResult& result);
  void cancel();
  void set_running(bool running);

  TaskHost& host_;
  const CataloguePage& page_;
  EmbeddedBrowser& browser_;
  BackupTask& backup_;
  int run_ = 0;
  bool running_ = false;
  int rows_of_run_ = 0;  // the retrieval whose rows the list shows
  AlbumListRequest request_;
  bool with_covers_ = false;  // "有封面图" as it was at the press
  std::shared_ptr<TransferGate> gate_;
  std::unique_ptr<CoverLoader> covers_;
};

}  // namespace tamberlo
