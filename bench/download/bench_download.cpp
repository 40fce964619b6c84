// SPDX-License-Identifier: GPL-3.0-or-later
// Downloads one album of the sample service's bench owner with the real waits, and compares
//  - the time above the waits (300 x 100 ms, oversleep excluded) with curl fetching the same
//    photos 100 ms apart, in three rounds that each measure both right after one another: the
//    cost of a transfer after an idle pause moves from minute to minute on a shared machine, so
//    a ratio only means something when both sides ran at the same time, and the median of the
//    rounds is the figure;
//  - the peak memory of a 300-photo album with that of a 30-photo album, each downloaded by a
//    child run of this program so that the two peaks do not mix.
// Usage: bench_download                           (the whole comparison)
//        bench_download --album N FILE [no-waits]  (one download of N photos; its seconds
//                                                   and the seconds slept go to FILE)
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_album.h"
#include "catalogue/album_protocol.h"
#include "catalogue/catalogue_requests.h"
#include "download/album_download.h"
#include "download/part_files.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/transfer_gate.h"
#include "sample-service/sample_service.h"
#include "sleeping_pacing.h"
#include "text/encoding.h"

extern char** environ;

namespace tamberlo::bench {
namespace {

constexpr int kPhotoSize = 200 * 1024;
constexpr int kLargeAlbum = 300;
constexpr int kSmallAlbum = 30;
constexpr double kWaitSeconds = 0.1;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<Text> photo_addresses(const AlbumEntry& album) {
  const Text data =
      utf8_to_gbk(bench_http_client()
                      .send(object_get(album_data_document_address(album.data_address),
                                       service_header_defaults()))
                      .body);
  const std::vector<Text> entries = photo_entries(data);
  std::vector<Text> addresses;
  for (const Text& entry : entries)
    addresses.push_back(photo_address(ServiceHosts{}, photo_path(entry)));
  return addresses;
}

struct DownloadTime {
  double seconds = 0;
  double slept = 0;  // of which in the waits
};

// One download of an album of `photos` photos.
DownloadTime download_once(int photos, bool waits) {
  sample::SampleService service(sample::Fixture::bench(photos, kPhotoSize));
  service.start();
  bench_http_client().set_proxy(service.proxy_url());
  ScratchFolder save;
  SleepingPacing pacing(waits);
  SilentObserver observer;
  TransferGate gate;
  PartFiles part_files;
  DownloadContext context{observer, bench_http_client(), gate, pacing};
  context.part_files = &part_files;
  DownloadPlan plan;
  plan.save_root = save.path();
  plan.owner_account = "bench";
  plan.albums.push_back(bench_album());

  const Clock::time_point start = Clock::now();
  const AlbumReport result = download_album(plan.albums.front(), 1, plan, context);
  const double seconds = seconds_since(start);
  if (result.photos_saved != photos) {
    throw std::runtime_error("saved " + std::to_string(result.photos_saved) + " of " +
                             std::to_string(photos) + " photos");
  }
  return DownloadTime{seconds, pacing.slept_seconds()};
}

int run_and_wait(const std::vector<std::string>& arguments, rusage* usage) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + arguments.front());
  }
  int status = 0;
  ::wait4(child, &status, 0, usage);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same photos with one curl command: one process, one connection through the proxy.
double curl_once(int photos) {
  sample::SampleService service(sample::Fixture::bench(photos, kPhotoSize));
  service.start();
  bench_http_client().set_proxy(service.proxy_url());
  const std::vector<Text> addresses = photo_addresses(bench_album());
  std::vector<std::string> command = {"curl", "--silent", "--fail", "--proxy", service.proxy_url()};
  for (const Text& address : addresses) {
    command.push_back(address);
    command.push_back("-o");
    command.push_back("/dev/null");
  }
  rusage ignored{};
  const Clock::time_point start = Clock::now();
  const int exit_code = run_and_wait(command, &ignored);
  const double seconds = seconds_since(start);
  if (exit_code != 0) throw std::runtime_error("curl ended with " + std::to_string(exit_code));
  return seconds;
}

// Curl's own transfer times, summed, for the photos it saved to /dev/null and for those it
// saved to files.
struct SpacedCurl {
  double to_nowhere = 0;
  double to_files = 0;
};

// The same photos with one curl command whose requests start 100 ms apart (--rate 10/s), as the
// download's waits space them: the sum of curl's own transfer times shows what a transfer costs
// after an idle pause on this machine, for curl as for us. Every other photo goes to a file in a
// scratch folder, the others to /dev/null, so that one run of curl gives both sides at the same
// moment; each sum is scaled up to the whole album.
SpacedCurl curl_spaced_transfer_seconds(int photos) {
  sample::SampleService service(sample::Fixture::bench(photos, kPhotoSize));
  service.start();
  bench_http_client().set_proxy(service.proxy_url());
  const std::vector<Text> addresses = photo_addresses(bench_album());
  ScratchFolder scratch;
  const std::string times = (scratch.path() / "times").string();
  std::vector<std::string> command = {
      "curl",    "--silent",          "--fail",      "--rate",          "10/s",
      "--proxy", service.proxy_url(), "--write-out", "%{time_total}\\n"};
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    command.push_back(addresses[i]);
    command.push_back("-o");
    command.push_back(i % 2 == 0 ? std::string("/dev/null")
                                 : (scratch.path() / (std::to_string(i) + ".jpg")).string());
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, times.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start curl");
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("curl --rate failed");
  SpacedCurl sums;
  int transfers[2] = {0, 0};
  if (FILE* file = std::fopen(times.c_str(), "r")) {
    int line = 0;
    for (double seconds = 0; std::fscanf(file, "%lf", &seconds) == 1; ++line) {
      (line % 2 == 0 ? sums.to_nowhere : sums.to_files) += seconds;
      ++transfers[line % 2];
    }
    std::fclose(file);
  }
  if (transfers[0] == 0 || transfers[1] == 0) throw std::runtime_error("curl gave no times");
  sums.to_nowhere *= static_cast<double>(photos) / transfers[0];
  sums.to_files *= static_cast<double>(photos) / transfers[1];
  return sums;
}

struct ChildRun {
  DownloadTime time;
  long peak_kib = 0;
};

// Runs `self --album N file [no-waits]` and reads its seconds from the file it leaves.
ChildRun child_download(const std::string& self, int photos, bool waits = true) {
  ScratchFolder scratch;
  const std::filesystem::path report = scratch.path() / "seconds";
  rusage usage{};
  std::vector<std::string> arguments = {self, "--album", std::to_string(photos), report.string()};
  if (!waits) arguments.push_back("no-waits");
  const int exit_code = run_and_wait(arguments, &usage);
  if (exit_code != 0)
    throw std::runtime_error("the " + std::to_string(photos) + "-photo run failed");
  ChildRun run;
  run.peak_kib = usage.ru_maxrss;
  if (FILE* file = std::fopen(report.c_str(), "r")) {
    if (std::fscanf(file, "%lf %lf", &run.time.seconds, &run.time.slept) != 2) run.time = {};
    std::fclose(file);
  }
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int compare(const std::string& self) {
  const ChildRun small = child_download(self, kSmallAlbum);
  const ChildRun hot = child_download(self, kLargeAlbum, false);
  const double curl_seconds = curl_once(kLargeAlbum);
  const double waits = kLargeAlbum * kWaitSeconds;

  std::printf("album of %d photos of %d bytes, waits left on; %d rounds of both sides\n",
              kLargeAlbum, kPhotoSize, kRounds);
  std::vector<double> to_nowhere_ratios;
  std::vector<double> to_files_ratios;
  long large_peak_kib = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const ChildRun large = child_download(self, kLargeAlbum);
    const SpacedCurl curl = curl_spaced_transfer_seconds(kLargeAlbum);
    large_peak_kib = std::max(large_peak_kib, large.peak_kib);
    // What the download took besides its waits, as they were asked for: oversleep excluded.
    const double above_waits = large.time.seconds - large.time.slept;
    to_nowhere_ratios.push_back(above_waits / curl.to_nowhere);
    to_files_ratios.push_back(above_waits / curl.to_files);
    std::printf(
        "  round %d: download_album %.3f s, %.3f s above the %d x 100 ms waits (they "
        "overslept %.3f s)\n",
        round, large.time.seconds, above_waits, kLargeAlbum, large.time.slept - waits);
    std::printf(
        "           curl 100 ms apart, sum of its transfer times: %.3f s to /dev/null, "
        "%.3f s to files\n",
        curl.to_nowhere, curl.to_files);
    std::printf("           ratios: %.2f against /dev/null, %.2f against files\n",
                to_nowhere_ratios.back(), to_files_ratios.back());
  }
  std::printf("  time above waits / curl 100 ms apart, median of the rounds:\n");
  std::printf("    against curl writing to /dev/null: %6.2f   (goal <= 1.5)\n",
              median(to_nowhere_ratios));
  std::printf("    against curl saving to files:      %6.2f   (the same job: photos saved)\n",
              median(to_files_ratios));
  // Without the pauses there is nothing to write the files during: each write is waited for.
  std::printf("  without waits:           %8.3f s (requests, and files written without a pause)\n",
              hot.time.seconds);
  std::printf("  one curl command:        %8.3f s (no pauses, to /dev/null)\n", curl_seconds);
  std::printf("  without waits / curl:    %8.2f\n", hot.time.seconds / curl_seconds);
  const double memory_ratio =
      static_cast<double>(large_peak_kib) / static_cast<double>(small.peak_kib);
  std::printf("peak memory (whole process, sample service included)\n");
  std::printf("  %3d photos:              %8ld KiB\n", kSmallAlbum, small.peak_kib);
  std::printf("  %3d photos:              %8ld KiB (the largest of the rounds)\n", kLargeAlbum,
              large_peak_kib);
  std::printf("  ratio:                   %8.2f   (goal <= 1.5)\n", memory_ratio);
  return 0;
}

}  // namespace
}  // namespace tamberlo::bench

int main(int argc, char** argv) {
  try {
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--album") {
      const bool waits = argc == 4;
      const auto time = tamberlo::bench::download_once(std::stoi(argv[2]), waits);
      FILE* report = std::fopen(argv[3], "w");
      if (report == nullptr) return 1;
      std::fprintf(report, "%.6f %.6f\n", time.seconds, time.slept);
      std::fclose(report);
      return 0;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return tamberlo::bench::compare(self);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_download: %s\n", error.what());
    return 1;
  }
}
