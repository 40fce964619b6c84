// SPDX-License-Identifier: GPL-3.0-or-later
// The backup check of one album of 300 photos of 200 KB (60 MB) and of 300 photos of 1 MB
// (300 MB), read from a warm cache: MB/s over every byte read, hashed and walked, with both
// processors and with one.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "backup/album_manifest.h"
#include "backup/backup_check.h"
#include "download/sha256.h"
#include "sample-service/pictures.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 300;

// An owner folder with one album as the download leaves it, removed at the end.
class BenchBackup final {
 public:
  explicit BenchBackup(std::size_t photo_bytes) {
    std::random_device random;
    folder_ = fs::temp_directory_path() / ("tamberlo-bench-verify-" + std::to_string(random()));
    const fs::path album = folder_ / "bench" / "相册300";
    fs::create_directories(album);
    AlbumManifest data;
    data.owner = "bench";
    data.album_id = "9001";
    data.name = "相册";
    data.listed_count = kPhotos;
    for (int number = 1; number <= kPhotos; ++number) {
      const std::string bytes = sample::labelled_jpeg(
          sample::make_jpeg(0x336699, number), "photo " + std::to_string(number), photo_bytes);
      AlbumManifestPhoto photo;
      photo.number = number;
      photo.file = std::to_string(number) + "_1.jpg";
      photo.size = bytes.size();
      photo.sha256 = sha256_hex(bytes).value();
      std::ofstream(album / photo.file, std::ios::binary) << bytes;
      data.photos.push_back(photo);
    }
    // A bench folder that cannot be written shows as a backup without album data.
    static_cast<void>(write_album_manifest(album, data));
  }
  ~BenchBackup() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path owner() const { return folder_ / "bench"; }

 private:
  fs::path folder_;
};

void BM_VerifyAlbum(benchmark::State& state) {
  static const BenchBackup small_photos(200 * 1000);
  static const BenchBackup large_photos(1000 * 1000);
  const int workers = static_cast<int>(state.range(0));
  const BenchBackup& backup = state.range(1) == 1000 ? large_photos : small_photos;
  // Once untimed, so the cache is warm as the goal assumes.
  if (!check_backup(backup.owner(), workers).whole()) {
    state.SkipWithError("the backup made for the benchmark is not whole");
    return;
  }
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    const BackupCheck check = check_backup(backup.owner(), workers);
    bytes += check.bytes_checked;
    benchmark::DoNotOptimize(check.albums.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["MB"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyAlbum)
    ->ArgsProduct({{1, 2}, {200, 1000}})
    ->ArgNames({"workers", "photo_kb"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tamberlo

BENCHMARK_MAIN();
