// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/album_workers.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "download/album_download.h"
#include "download/folder_naming.h"
#include "download/serial_observer.h"
#include "http/curl_handle.h"
#include "http/transfer_gate.h"

namespace tamberlo {
namespace {

class AlbumWorkers final {
 public:
  AlbumWorkers(const std::vector<AlbumJob>& jobs, const DownloadPlan& plan,
               DownloadContext& context)
      : jobs_(jobs),
        plan_(plan),
        context_(context),
        observer_(context.observer),
        taken_(jobs.size(), false),
        reports_(jobs.size()) {
    for (const AlbumJob& job : jobs) {
      folders_.push_back(album_folder_name(*job.album));
    }
  }

  std::vector<std::optional<AlbumReport>> run() {
    const int wanted = std::clamp(plan_.options.albums_at_once, 1, kMostAlbumsAtOnce);
    const auto workers = std::min(static_cast<std::size_t>(wanted), jobs_.size());
    {
      std::vector<std::jthread> threads;
      for (std::size_t started = 1; started < workers; ++started) {
        try {
          threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
          break;  // no thread to spare: fewer albums at once, none left out
        }
      }
      // The caller's thread is a worker too, the only one when albums go one at a time.
      work();
    }
    return std::move(reports_);
  }

 private:
  void work() {
    DownloadContext own{observer_,       context_.http,     context_.gate,
                        context_.pacing, make_connection(), context_.disk_full,
                        context_.keeper, context_.hosts,    context_.part_files};
    while (const std::optional<std::size_t> at = take()) {
      AlbumReport report = download_album(*jobs_[*at].album, jobs_[*at].number, plan_, own);
      const bool cancelled = report.cancelled || report.stopped;
      // Each slot has one writer, and the reports are read only once every worker has ended.
      reports_[*at] = std::move(report);
      give_back(*at);
      if (cancelled) return;
    }
  }

  // The first job not taken whose folder no running album is saving into: two albums whose
  // names and counts give the same folder go one after the other, so photos of one folder and
  // its record are only ever written by one album at a time. Waits while every job left has a
  // busy folder; nothing once the jobs are all taken or the gate is cancelled.
  std::optional<std::size_t> take() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (context_.gate.cancelled()) return std::nullopt;
      if (context_.disk_full != nullptr && context_.disk_full->load()) return std::nullopt;
      bool any_left = false;
      for (std::size_t at = 0; at < jobs_.size(); ++at) {
        if (taken_[at]) continue;
        any_left = true;
        if (busy_folders_.contains(folders_[at])) continue;
        taken_[at] = true;
        busy_folders_.insert(folders_[at]);
        return at;
      }
      if (!any_left) return std::nullopt;
      folder_freed_.wait(lock);
    }
  }

  void give_back(std::size_t at) {
    {
      std::lock_guard lock(mutex_);
      busy_folders_.erase(folders_[at]);
    }
    folder_freed_.notify_all();
  }

  const std::vector<AlbumJob>& jobs_;
  const DownloadPlan& plan_;
  DownloadContext& context_;
  SerialObserver observer_;
  std::vector<Text> folders_;  // of each job

  std::mutex mutex_;  // guards what follows
  std::condition_variable folder_freed_;
  std::vector<bool> taken_;
  std::set<Text> busy_folders_;

  std::vector<std::optional<AlbumReport>> reports_;
};

}  // namespace

std::vector<std::optional<AlbumReport>> download_albums(const std::vector<AlbumJob>& jobs,
                                                        const DownloadPlan& plan,
                                                        DownloadContext& context) {
  return AlbumWorkers(jobs, plan, context).run();
}

}  // namespace tamberlo
