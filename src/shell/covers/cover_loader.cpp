// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/covers/cover_loader.h"

#include <QScrollBar>
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "catalogue/pacing.h"
#include "catalogue/service_hosts.h"
#include "http/transfer_gate.h"
#include "shell/covers/cover_cache.h"
#include "shell/covers/cover_queue.h"
#include "shell/tasks/stop_signal.h"
#include "shell/tasks/task_host.h"
#include "shell/tasks/window_thread.h"
#include "shell/tasks/worker_threads.h"
#include "shell/window/album_list_view.h"

namespace tamberlo {
namespace {

// Covers from the cache come faster than the window should take them one by one: they wait
// here, and one posted call takes in all that have come since the last.
struct ArrivedCovers {
  std::mutex mutex;
  std::vector<std::pair<int, QByteArray>> covers;
};

}  // namespace

CoverLoader::CoverLoader(TaskHost& host, AlbumListView& list, const QString& cache_folder)
    : host_(host), list_(list), turns_(std::make_shared<CoverRequestTurns>()) {
  // With an empty folder cache_ stays null and every cover is fetched.
  if (!cache_folder.isEmpty()) cache_ = std::make_shared<CoverCache>(cache_folder);
  connect(list.verticalScrollBar(), &QScrollBar::valueChanged, this,
          &CoverLoader::rows_in_view_changed);
  // The host's stopping signal cancels the queue as the window closes.
  connect(&host.stop_signal(), &StopSignal::stopping, this, &CoverLoader::stop);
}

// Stopping here cancels the worker, so it fetches nothing more for this list.
CoverLoader::~CoverLoader() { stop(); }

void CoverLoader::start(const std::vector<AlbumEntry>& albums) {
  // Any earlier queue is cancelled first; its run number then no longer matches run_.
  stop();
  const int run = ++run_;
  std::vector<Text> addresses;
  addresses.reserve(albums.size());
  for (const AlbumEntry& album : albums) addresses.push_back(album.cover_address);
  queue_ = std::make_shared<CoverQueue>(std::move(addresses), cache_, turns_);
  gate_ = std::make_shared<TransferGate>();
  // Called after queue_ is set, so the rows in view are the first to be fetched.
  rows_in_view_changed();
  WindowThread& thread = host_.window_thread();
  auto arrived = std::make_shared<ArrivedCovers>();
  // take_in takes every cover waiting in arrived and applies them only if this run is still
  // current.
  const auto take_in = [this, run, arrived] {
    std::vector<std::pair<int, QByteArray>> covers;
    {
      std::lock_guard lock(arrived->mutex);
      covers.swap(arrived->covers);
    }
    // After stop or a newer start run_ differs, so a late batch changes nothing.
    if (run == run_) list_.albums().set_covers(covers);
  };
  HttpClient& http = host_.http();
  host_.workers().start_worker_thread(
      [&thread, &http, hosts = host_.hosts(), queue = queue_, gate = gate_, arrived, take_in] {
        GatePacing pacing(*gate);
        queue->run(http, hosts, pacing, gate.get(),
                   [&thread, arrived, take_in](int row, const QByteArray& cover) {
                     std::lock_guard lock(arrived->mutex);
                     // A post is made only when the batch was empty; covers arriving before
                     // take_in runs join the same batch.
                     if (arrived->covers.empty()) thread.post(take_in);
                     arrived->covers.emplace_back(row, cover);
                   });
      });
}

void CoverLoader::stop() {
  // The gate is cancelled before the reset so the running worker sees it and stops.
  if (gate_) gate_->cancel();
  queue_.reset();
  // Bumping run_ makes any take_in still queued for the old run discard its covers.
  ++run_;
}

void CoverLoader::rows_in_view_changed() {
  if (!queue_) return;
  const int first = list_.indexAt(QPoint(0, 0)).row();
  // indexAt gives a negative row over empty space; at the top that means no rows at all.
  if (first < 0) return;
  // Below the last row there is no row: the list ends within the view.
  const int last = list_.indexAt(QPoint(0, std::max(0, list_.viewport()->height() - 1))).row();
  // put_in_front clamps the range, so rows past the end are never asked for.
  queue_->put_in_front(first, last < 0 ? list_.albums().rowCount() - 1 : last);
}

}  // namespace tamberlo
