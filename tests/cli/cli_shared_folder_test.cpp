// SPDX-License-Identifier: GPL-3.0-or-later
// Several downloads of one owner into one save location at the same time (two terminals, or
// the window and a terminal): each album folder is worked on by one at a time, the others wait
// and then pass over what is saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli_program_fixture.h"

namespace tamberlo::cli {
namespace {

namespace fs = std::filesystem;
using testing::ChildResult;

class CliSharedFolderTest : public CliProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override { service().faults().photo_chunk_delay_ms = 0; }
};

TEST_P(CliSharedFolderTest, EveryPhotoIsSavedOnceAndNoWriterFails) {
  const int writers = GetParam();
  // Photos trickle in, so the writers overlap.
  service().faults().photo_chunk_delay_ms = 5;
  const std::vector<std::string> arguments{"download", kTravel, "--jobs",
                                           "4",        "--out", sandbox.path().string()};
  std::vector<std::future<ChildResult>> running;
  for (int writer = 0; writer < writers; ++writer) {
    running.push_back(std::async(std::launch::async, [&] { return run(arguments); }));
  }
  std::vector<ChildResult> results;
  for (auto& result : running) results.push_back(result.get());

  int waited = 0;
  for (const ChildResult& result : results) {
    EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("无法保存"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("失败"), result.out.find("失败0张")) << result.out;
    if (result.out.find("正由另一个下载使用，等待…") != std::string::npos) ++waited;
  }
  EXPECT_GE(waited, 1) << "a writer that waits says so";

  const fs::path owner = sandbox / "travel";
  const std::vector<std::string> albums = names_in(owner);
  ASSERT_FALSE(albums.empty());
  for (const std::string& album : albums) {
    std::map<std::string, int> copies;
    std::set<std::string> files;
    int photos = 0;
    for (const std::string& name : names_in(owner / album, true)) {
      if (name == ".tamberlo-saved-photos" || name == "album.json" || name == "index.html" ||
          name == ".thumbnails") {
        continue;
      }
      ASSERT_TRUE(name.ends_with(".jpg")) << album << ": " << name << " left behind";
      ++copies[name.substr(0, name.find('_'))];
      files.insert(name);
      ++photos;
    }
    // The album data, written by whichever writer ended last, names each photo's one file.
    std::set<std::string> described;
    const auto album_data = nlohmann::json::parse(file_text(owner / album / "album.json"));
    for (const auto& photo : album_data["photos"]) {
      described.insert(photo["file"].get<std::string>());
    }
    EXPECT_EQ(described, files) << album;
    for (const auto& [number, count] : copies) {
      EXPECT_EQ(count, 1) << album << ", photo " << number;
    }
    // The record: its first line once, then one entry per photo.
    const std::string record = file_text(owner / album / ".tamberlo-saved-photos");
    EXPECT_TRUE(record.starts_with("tamberlo saved photos 1\n")) << album;
    EXPECT_EQ(record.find("tamberlo saved photos", 1), std::string::npos) << album;
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), photos + 1) << album << record;
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, CliSharedFolderTest, ::testing::Values(2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "_writers"; });

}  // namespace
}  // namespace tamberlo::cli
