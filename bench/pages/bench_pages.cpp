// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the backup pages for an album of 300 photos of about 200 KB (1600 x 1200 JPEGs with
// camera-like noise, quality 85), first with every thumbnail to make, then again with every
// thumbnail kept, and sets each time against the download of such an album: 300 requests with
// the engine's 100 ms pause after each take at least 30 s. The goal: the first run within 20 %
// of that. Unless --no-download is given, the same album is also downloaded from the sample
// service with the real pauses (by bench_download) and the pages are set against that too.
// The photos are read from the page cache (they were just written), as they are right after a
// download.
// Usage: bench_pages [--no-download]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bench_album.h"
#include "pages/backup_pages.h"
#include "pages/sample_jpeg.h"

namespace tamberlo::bench {
namespace {

constexpr int kPhotos = 300;
constexpr double kPacedDownloadSeconds = kPhotos * 0.1;
constexpr double kGoal = 0.20;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

// The album folder as a download leaves it: the photos and their album.json.
std::uintmax_t write_album(const std::filesystem::path& album) {
  std::filesystem::create_directories(album);
  nlohmann::json photos = nlohmann::json::array();
  std::uintmax_t bytes = 0;
  for (int number = 1; number <= kPhotos; ++number) {
    const std::string jpeg = test::sample_jpeg(1600, 1200, 85, static_cast<unsigned>(number), true);
    const std::string file =
        std::to_string(number) + "_" + std::to_string(number * 7 % 2000) + ".jpg";
    write_file(album / file, jpeg);
    bytes += jpeg.size();
    photos.push_back({{"number", number},
                      {"file", file},
                      {"source", "http://img.example/" + file},
                      {"size", jpeg.size()},
                      {"sha256", std::string(64, '0')}});
  }
  const nlohmann::json record = {{"format", 1},
                                 {"owner", "bench"},
                                 {"album_id", "9001"},
                                 {"name", "bench"},
                                 {"listed_count", kPhotos},
                                 {"album_page", "http://photo.163.com/bench/#m=1&aid=9001"},
                                 {"downloaded_at", "2026-12-13T08:00:00Z"},
                                 {"photos", photos}};
  write_file(album / "album.json", record.dump(2));
  return bytes;
}

struct PagesRun {
  double seconds = 0;
  double processor_seconds = 0;  // this process's own: the machine may be shared
  int made = 0;
  int kept = 0;
};

PagesRun make_pages(const std::filesystem::path& owner) {
  const Clock::time_point start = Clock::now();
  const std::clock_t processor_start = std::clock();
  const pages::PagesReport report = pages::make_backup_pages(owner);
  PagesRun run{seconds_since(start),
               static_cast<double>(std::clock() - processor_start) / CLOCKS_PER_SEC, 0, 0};
  if (!report.complete() || report.albums.size() != 1 ||
      report.albums.front().photos_shown != kPhotos) {
    throw std::runtime_error("the pages are not whole");
  }
  run.made = report.albums.front().thumbnails_made;
  run.kept = report.albums.front().thumbnails_kept;
  return run;
}

// The sample service's bench album of 300 photos of 200 KB, downloaded with the real pauses by
// bench_download in a child run (`--album N FILE`, which leaves its seconds in FILE).
double paced_download_seconds(const std::filesystem::path& scratch) {
  const std::filesystem::path seconds_file = scratch / "download-seconds";
  const std::string command = std::string("'") + TAMBERLO_BENCH_DOWNLOAD + "' --album " +
                              std::to_string(kPhotos) + " '" + seconds_file.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("the download failed");
  double seconds = 0;
  std::FILE* file = std::fopen(seconds_file.c_str(), "r");
  const bool read = file != nullptr && std::fscanf(file, "%lf", &seconds) == 1;
  if (file != nullptr) std::fclose(file);
  if (!read) throw std::runtime_error("the download left no time");
  return seconds;
}

int run(bool with_download) {
  ScratchFolder scratch;
  const std::filesystem::path owner = scratch.path() / "bench";
  const Clock::time_point generating = Clock::now();
  const std::uintmax_t bytes = write_album(owner / "bench300");
  std::printf("album: %d photos, 1600 x 1200, %.0f KB on average (made in %.1f s)\n", kPhotos,
              static_cast<double>(bytes) / kPhotos / 1024, seconds_since(generating));

  const PagesRun first = make_pages(owner);
  const PagesRun again = make_pages(owner);
  std::printf(
      "pages, first run: %7.3f s (processor %6.3f s), %d thumbnails made   %5.1f %% of "
      "%d x 100 ms\n",
      first.seconds, first.processor_seconds, first.made,
      100 * first.seconds / kPacedDownloadSeconds, kPhotos);
  std::printf(
      "pages, rerun:     %7.3f s (processor %6.3f s), %d thumbnails kept   %5.1f %% of "
      "%d x 100 ms\n",
      again.seconds, again.processor_seconds, again.kept,
      100 * again.seconds / kPacedDownloadSeconds, kPhotos);
  std::printf("thumbnails per second, first run: %.1f (per processor second %.1f)\n",
              first.made / first.seconds, first.made / first.processor_seconds);
  if (with_download) {
    const double download = paced_download_seconds(scratch.path());
    std::printf("download of the sample service's album of %d x 200 KB with the pauses: %.2f s\n",
                kPhotos, download);
    std::printf("pages / that download: first run %.1f %%, rerun %.1f %%\n",
                100 * first.seconds / download, 100 * again.seconds / download);
  }
  const bool within = first.seconds <= kGoal * kPacedDownloadSeconds;
  std::printf("goal: first run <= %.0f %% of %d x 100 ms (%.1f s): %s\n", 100 * kGoal, kPhotos,
              kGoal * kPacedDownloadSeconds, within ? "met" : "MISSED");
  return within ? 0 : 1;
}

}  // namespace
}  // namespace tamberlo::bench

int main(int argc, char** argv) {
  const bool with_download = !(argc > 1 && std::string_view(argv[1]) == "--no-download");
  try {
    return tamberlo::bench::run(with_download);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_pages: %s\n", error.what());
    return 2;
  }
}
