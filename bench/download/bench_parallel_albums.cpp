// SPDX-License-Identifier: GPL-3.0-or-later
// An owner with 6 albums of 40 photos of 200 KB, every answer of the sample service 40 ms late
// (a round trip over a real connection), downloaded with the real pauses one album at a time
// and four at a time. Each download runs in a child process of its own, against the service of
// this one, so its peak memory is the download's alone.
// Goals: wall time with 4 at once / with 1 <= 0.35; with 4 at once <= 1.15 x the best that
// pacing allows (the slowest worker's share of round trips and pauses); peak memory with 4 at
// once <= 2 x that with 1.
// Usage: bench_parallel_albums [N ...]             (the comparison; more counts to show, e.g. 8)
//        bench_parallel_albums --child N PROXY FILE  (one download; its seconds go to FILE)
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/album_protocol.h"
#include "catalogue/catalogue_requests.h"
#include "catalogue/pacing.h"
#include "catalogue/service_hosts.h"
#include "download/download_batch.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "http/transfer_gate.h"
#include "sample-service/sample_service.h"
#include "sleeping_pacing.h"

extern char** environ;

namespace tamberlo::bench {
namespace {

constexpr int kAlbums = 6;
constexpr int kPhotos = 40;
constexpr int kPhotoSize = 200 * 1024;
constexpr int kAnswerDelayMs = 40;
// The download's own pace: a pause after every photo.
constexpr double kPhotoPauseMs = 100;
const char* const kOwner = "parallel";

using Clock = std::chrono::steady_clock;

sample::Fixture fixture() {
  sample::Owner owner{kOwner, {}};
  for (int a = 0; a < kAlbums; ++a) {
    sample::Album album;
    album.id = std::to_string(9101 + a);
    album.name_utf8 = "相册" + std::to_string(a + 1);
    album.photos.resize(kPhotos);
    for (sample::Photo& photo : album.photos) photo.size_bytes = kPhotoSize;
    owner.albums.push_back(album);
  }
  sample::Fixture fixture;
  fixture.owners.push_back(owner);
  return fixture;
}

// The client the benchmark's requests go through, as a front end owns one.
HttpClient& http_client() {
  static CookieStore cookies;
  static HttpClient client(cookies);
  static std::once_flag admitted;
  std::call_once(admitted, [] { admit_service_hosts(client, ServiceHosts{}); });
  return client;
}

// The owner's albums as the album list names them.
std::vector<AlbumEntry> listed_albums() {
  HttpClient& http = http_client();
  const std::vector<ListedAlbumFields> records = read_listed_album_fields(
      fetch_album_list(http,
                       album_list_address(fetch_owner_home_page(http, ServiceHosts{}, kOwner).text))
          .text);
  if (static_cast<int>(records.size()) != kAlbums) {
    throw std::runtime_error("the sample service listed " + std::to_string(records.size()) +
                             " albums");
  }
  std::vector<AlbumEntry> albums;
  for (const ListedAlbumFields& record : records) {
    AlbumEntry album;
    album.serial = static_cast<int>(albums.size()) + 1;
    album.name = record.name;
    album.listed_count = record.count;
    album.id = record.id;
    album.data_address = record.data_address;
    album.access = AlbumAccess::granted;
    albums.push_back(album);
  }
  return albums;
}

// One download of every album, `at_once` at a time, with the real pauses.
double download_all(int at_once, const std::string& proxy) {
  http_client().set_proxy(proxy);
  const std::filesystem::path save = std::filesystem::temp_directory_path() /
                                     ("tamberlo-bench-parallel-" + std::to_string(::getpid()));
  std::filesystem::remove_all(save);
  DownloadPlan plan;
  plan.save_root = save;
  plan.owner_account = kOwner;
  plan.albums = listed_albums();
  plan.options.albums_at_once = at_once;
  SilentObserver observer;
  TransferGate gate;
  GatePacing pacing(gate);
  DownloadContext context{observer, http_client(), gate, pacing};

  const Clock::time_point start = Clock::now();
  const DownloadReport report = download_batch(plan, context);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::filesystem::remove_all(save);
  if (report.photos_saved != kAlbums * kPhotos) {
    throw std::runtime_error("saved " + std::to_string(report.photos_saved) + " of " +
                             std::to_string(kAlbums * kPhotos) + " photos");
  }
  return seconds;
}

struct ChildRun {
  double seconds = 0;
  long peak_kib = 0;
};

ChildRun child_download(const std::string& self, int at_once, const std::string& proxy) {
  const std::filesystem::path result =
      std::filesystem::temp_directory_path() /
      ("tamberlo-bench-parallel-" + std::to_string(::getpid()) + "-" + std::to_string(at_once));
  std::vector<std::string> arguments = {self, "--child", std::to_string(at_once), proxy,
                                        result.string()};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + self);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the download with " + std::to_string(at_once) + " at once failed");
  }
  ChildRun run;
  run.peak_kib = usage.ru_maxrss;
  std::ifstream(result) >> run.seconds;
  std::filesystem::remove(result);
  return run;
}

// The least time the pacing allows with `at_once` workers: the albums are taken up in order, so
// the busiest worker downloads ceil(albums / workers) of them, each a round trip for its data
// and, per photo, a round trip and the pause after it.
double best_seconds(int at_once) {
  const int albums_of_busiest = (kAlbums + at_once - 1) / at_once;
  const double album_ms = kAnswerDelayMs + kPhotos * (kAnswerDelayMs + kPhotoPauseMs);
  return albums_of_busiest * album_ms / 1000.0;
}

std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

int compare(const std::string& self, std::vector<int> counts) {
  sample::SampleService service(fixture());
  service.start();
  service.faults().answer_delay_ms = kAnswerDelayMs;
  std::printf(
      "%d albums of %d photos of %d bytes, answers %d ms late, a %.0f ms pause after "
      "each photo\n",
      kAlbums, kPhotos, kPhotoSize, kAnswerDelayMs, kPhotoPauseMs);
  std::printf("load average before: %s\n", load_average().c_str());
  std::vector<ChildRun> runs;
  for (const int at_once : counts) {
    service.clear_received();
    runs.push_back(child_download(self, at_once, service.proxy_url()));
    std::printf(
        "  %d at once: %7.3f s (best for the pacing %7.3f s, x%.3f), peak %6ld KiB, "
        "most photos in flight %d\n",
        at_once, runs.back().seconds, best_seconds(at_once),
        runs.back().seconds / best_seconds(at_once), runs.back().peak_kib,
        service.most_photo_transfers_at_once());
  }
  std::printf("load average after:  %s\n", load_average().c_str());
  const ChildRun& one = runs[0];
  const ChildRun& four = runs[1];
  std::printf("4 at once / 1 at once, wall time: %.3f   (goal <= 0.35)\n",
              four.seconds / one.seconds);
  std::printf("4 at once / best for the pacing:  %.3f   (goal <= 1.15)\n",
              four.seconds / best_seconds(4));
  std::printf("4 at once / 1 at once, peak memory: %.2f (goal <= 2)\n",
              static_cast<double>(four.peak_kib) / static_cast<double>(one.peak_kib));
  return 0;
}

}  // namespace
}  // namespace tamberlo::bench

int main(int argc, char** argv) {
  try {
    if (argc == 5 && std::string(argv[1]) == "--child") {
      const double seconds = tamberlo::bench::download_all(std::stoi(argv[2]), argv[3]);
      std::ofstream(argv[4]) << seconds << "\n";
      return 0;
    }
    std::vector<int> counts = {1, 4};
    for (int i = 1; i < argc; ++i) counts.push_back(std::clamp(std::atoi(argv[i]), 1, 8));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return tamberlo::bench::compare(self, counts);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_parallel_albums: %s\n", error.what());
    return 1;
  }
}
