// SPDX-License-Identifier: GPL-3.0-or-later
// A backup run again over an album it saved whole: 300 photos of 200 KB downloaded with the
// real waits, then the same album again with saved photos skipped (as tamberlo-cli does by
// default). The rerun must send no photo request and take at most 5% of the first run's time.
// Prints both times, their ratio and the requests the service received during the rerun.
// Usage: bench_rerun [photos]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench_album.h"
#include "download/download_batch.h"
#include "http/http_client.h"
#include "http/transfer_gate.h"
#include "sample-service/sample_service.h"
#include "sleeping_pacing.h"

namespace tamberlo::bench {
namespace {

constexpr int kPhotos = 300;
constexpr int kPhotoSize = 200 * 1024;
constexpr double kMostShare = 0.05;

using Clock = std::chrono::steady_clock;

struct Run {
  double seconds = 0;
  DownloadReport report;
};

Run download(const DownloadPlan& plan) {
  SleepingPacing pacing(true);
  SilentObserver observer;
  TransferGate gate;
  DownloadContext context{observer, bench_http_client(), gate, pacing};
  const Clock::time_point start = Clock::now();
  Run run;
  run.report = download_batch(plan, context);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

int bench(int photos) {
  sample::SampleService service(sample::Fixture::bench(photos, kPhotoSize));
  service.start();
  bench_http_client().set_proxy(service.proxy_url());
  ScratchFolder save;
  DownloadPlan plan;
  plan.save_root = save.path();
  plan.owner_account = "bench";
  plan.albums.push_back(bench_album());
  plan.options.skip_saved = true;

  const Run first = download(plan);
  if (first.report.photos_saved != photos) {
    std::fprintf(stderr, "the first run saved %d of %d photos\n", first.report.photos_saved,
                 photos);
    return 1;
  }
  service.clear_received();
  const Run again = download(plan);

  int photo_requests = 0;
  const auto received = service.received();
  for (const sample::ReceivedRequest& request : received) {
    if (request.host == service.hosts().primary_image ||
        request.host == service.hosts().alternate_image) {
      ++photo_requests;
    }
  }
  const double share = again.seconds / first.seconds;
  std::printf("album of %d photos of %d KB, real pauses between requests\n", photos,
              kPhotoSize / 1024);
  std::printf("first run:  %8.3f s, %d photos saved\n", first.seconds, first.report.photos_saved);
  std::printf("rerun:      %8.3f s, %d photos skipped, %d saved\n", again.seconds,
              again.report.photos_skipped, again.report.photos_saved);
  std::printf("rerun / first run: %.2f%% (at most %.0f%%)\n", share * 100, kMostShare * 100);
  std::printf("requests the service received during the rerun: %zu, of which photos: %d\n",
              received.size(), photo_requests);
  const bool met = photo_requests == 0 && share <= kMostShare &&
                   again.report.photos_skipped == photos && again.report.complete();
  std::printf("%s\n", met ? "goal met" : "GOAL MISSED");
  return met ? 0 : 1;
}

}  // namespace
}  // namespace tamberlo::bench

int main(int argc, char* argv[]) {
  try {
    return tamberlo::bench::bench(argc > 1 ? std::atoi(argv[1]) : tamberlo::bench::kPhotos);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_rerun: %s\n", error.what());
    return 2;
  }
}
