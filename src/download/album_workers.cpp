#include "download/album_workers.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "download/album_download.h"
#include "download/serial_observer.h"
#include "http/curl_handle.h"
#include "http/transfer_gate.h"

namespace tamberlo {
namespace {

class AlbumWorkers final {
 public:
  AlbumWorkers(const std::vector<AlbumJob>& jobs, const DownloadPlan& plan,
               DownloadContext& context)
      : jobs_(jobs), plan_(plan), context_(context), observer_(context.observer),
        reports_(jobs.size()) {}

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
    DownloadContext own{observer_, context_.http, context_.gate, context_.pacing,
                        make_request_object()};
    while (!context_.gate.cancelled()) {
      const std::size_t at = next_++;
      if (at >= jobs_.size()) return;
      AlbumReport report = download_album(*jobs_[at].album, jobs_[at].number, plan_, own);
      const bool cancelled = report.cancelled;
      // Each slot has one writer, and the reports are read only once every worker has ended.
      reports_[at] = std::move(report);
      if (cancelled) return;
    }
  }

  const std::vector<AlbumJob>& jobs_;
  const DownloadPlan& plan_;
  DownloadContext& context_;
  SerialObserver observer_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::optional<AlbumReport>> reports_;
};

}  // namespace

std::vector<std::optional<AlbumReport>> download_albums(const std::vector<AlbumJob>& jobs,
                                                        const DownloadPlan& plan,
                                                        DownloadContext& context) {
  return AlbumWorkers(jobs, plan, context).run();
}

}  // namespace tamberlo
