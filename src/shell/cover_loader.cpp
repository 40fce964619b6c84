// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/cover_loader.h"

#include <QScrollBar>
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "catalogue/pacing.h"
#include "http/transfer_gate.h"
#include "shell/album_list_view.h"
#include "shell/cover_cache.h"
#include "shell/cover_queue.h"
#include "shell/main_window.h"

namespace tamberlo {
namespace {

// Covers from the cache come faster than the window should take them one by one: they wait
// here, and one posted call takes in all that have come since the last.
struct ArrivedCovers {
  // Guards covers, which the worker fills and the window thread empties.
  std::mutex mutex;
  std::vector<std::pair<int, QByteArray>> covers;
};

}  // namespace

// A cache is made only when the window names a folder for it.
CoverLoader::CoverLoader(MainWindow& window)
    : window_(window), turns_(std::make_shared<CoverRequestTurns>()) {
  if (!window.cover_cache_folder().isEmpty()) {
    cache_ = std::make_shared<CoverCache>(window.cover_cache_folder());
  }
  // Each scroll moves the rows now in view to the front of the queue.
  connect(window.album_list().verticalScrollBar(), &QScrollBar::valueChanged, this,
          &CoverLoader::rows_in_view_changed);
  connect(&window.stop_signal(), &StopSignal::stopping, this, &CoverLoader::stop);
}

CoverLoader::~CoverLoader() { stop(); }

void CoverLoader::start(const std::vector<AlbumEntry>& albums) {
  // stop cancels the old queue and bumps run_; the ++ below then numbers this run, e.g. 1 after
  // stop, 2 for this start.
  stop();
  const int run = ++run_;
  std::vector<Text> addresses;
  addresses.reserve(albums.size());
  for (const AlbumEntry& album : albums) addresses.push_back(album.cover_address);
  queue_ = std::make_shared<CoverQueue>(std::move(addresses), cache_, turns_);
  gate_ = std::make_shared<TransferGate>();
  // Must follow the queue's creation, since rows_in_view_changed does nothing while queue_ is
  // null.
  rows_in_view_changed();
  WindowThread& thread = window_.window_thread();
  auto arrived = std::make_shared<ArrivedCovers>();
  // Runs on the window thread: the batch is swapped out under the lock and handed to the list
  // after the lock is released.
  const auto take_in = [this, run, arrived] {
    std::vector<std::pair<int, QByteArray>> covers;
    {
      std::lock_guard lock(arrived->mutex);
      covers.swap(arrived->covers);
    }
    // A batch from a run that has since been stopped is discarded.
    if (run == run_) window_.album_list().albums().set_covers(covers);
  };
  HttpClient& http = window_.http();
  window_.workers().start_worker_thread(
      [&thread, &http, hosts = window_.hosts(), queue = queue_, gate = gate_, arrived, take_in] {
        GatePacing pacing(*gate);
        queue->run(http, hosts, pacing, gate.get(),
                   [&thread, arrived, take_in](int row, const QByteArray& cover) {
                     std::lock_guard lock(arrived->mutex);
                     // Only the first cover into an empty batch posts take_in; e.g. three covers
                     // that arrive before it runs are taken in by one call.
                     if (arrived->covers.empty()) thread.post(take_in);
                     arrived->covers.emplace_back(row, cover);
                   });
      });
}

void CoverLoader::stop() {
  // Cancelling the gate ends the worker's run; the worker keeps its queue until then.
  if (gate_) gate_->cancel();
  queue_.reset();
  ++run_;
}

void CoverLoader::rows_in_view_changed() {
  if (!queue_) return;
  AlbumListView& list = window_.album_list();
  const int first = list.indexAt(QPoint(0, 0)).row();
  // A negative row means no row at the top, i.e. an empty list.
  if (first < 0) return;
  // Below the last row there is no row: the list ends within the view.
  const int last = list.indexAt(QPoint(0, std::max(0, list.viewport()->height() - 1))).row();
  // When the list ends within the view, the model's last row closes the range.
  queue_->put_in_front(first, last < 0 ? list.albums().rowCount() - 1 : last);
}

}  // namespace tamberlo
