// SPDX-License-Identifier: GPL-3.0-or-later
// owner.json of an owner of 5,000 albums: written whole (temporary file, flush, rename) and read
// back (regular file, bounded reader), as every batch does once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "backup/owner_manifest.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;

constexpr int kAlbums = 5000;

// Builds 5,000 albums with ids 500001 to 505000, non-ASCII names and folders, place equal to the
// album's number and photos_added cycling 1, 2, 0 (number % 3), so the file holds multibyte text
// and varied numbers.
OwnerManifest many_albums() {
  OwnerManifest manifest;
  manifest.owner = "many";
  for (int number = 1; number <= kAlbums; ++number) {
    OwnerAlbum album;
    album.album_id = std::to_string(500000 + number);
    album.name = "相册" + std::to_string(number) + " 春游与家人";
    album.listed_count = 30;
    album.folder = "相册" + std::to_string(number) + "春游与家人30";
    album.place = number;
    album.first_seen = "2026-01-01T08:00:00Z";
    album.last_seen = album.last_backup = "2026-12-13T08:00:00Z";
    album.last_changes.photos_added = number % 3;
    manifest.albums.push_back(std::move(album));
  }
  return manifest;
}

// A scratch owner folder, removed at the end.
class ScratchOwner final {
 public:
  ScratchOwner() {
    std::random_device random;
    // The random number in the name keeps separate runs from sharing a folder; create_directories
    // throws if it fails, since no error_code is passed.
    folder_ = fs::temp_directory_path() / ("tamberlo-bench-owner-" + std::to_string(random()));
    fs::create_directories(folder_);
  }
  ~ScratchOwner() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(folder_, ignored);
  }
  const fs::path& path() const { return folder_; }

 private:
  fs::path folder_;
};

void BM_WriteOwnerManifest(benchmark::State& state) {
  const ScratchOwner owner;
  const OwnerManifest manifest = many_albums();
  for (auto _ : state) {
    // Every iteration rewrites the same file in the same folder; a failed write ends the benchmark
    // with the writer's reason.
    if (const WriteOutcome written = write_owner_manifest(owner.path(), manifest); !written) {
      state.SkipWithError(written.reason().c_str());
      return;
    }
  }
  // Read after the loop from the last file written; dividing by 1e3 turns 1,500,000 bytes into
  // 1500 KB.
  state.counters["KB"] =
      static_cast<double>(fs::file_size(owner.path() / kOwnerManifestName)) / 1e3;
}
BENCHMARK(BM_WriteOwnerManifest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadOwnerManifest(benchmark::State& state) {
  const ScratchOwner owner;
  // Written once, untimed, so the loop measures reading alone.
  if (!write_owner_manifest(owner.path(), many_albums())) {
    state.SkipWithError("owner.json not written");
    return;
  }
  for (auto _ : state) {
    const KeptFileOutcome<OwnerManifest> file = read_owner_manifest(owner.path());
    // The album count catches a read that succeeds but returns fewer albums than were written.
    if (!file || file->albums.size() != kAlbums) {
      state.SkipWithError("owner.json not read back whole");
      return;
    }
    // Keeps the parsed albums from being optimized away.
    benchmark::DoNotOptimize(file->albums.data());
  }
}
BENCHMARK(BM_ReadOwnerManifest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tamberlo

BENCHMARK_MAIN();
