// SPDX-License-Identifier: GPL-3.0-or-later
// The album pages a download ends with: what they tell, what stops them, and when they make the
// run's status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_program_fixture.h"
#include "download/folder_lock.h"
#include "pages/sample_jpeg.h"

namespace tamberlo::cli {
namespace {

namespace fs = std::filesystem;
using testing::ChildOptions;
using testing::ChildResult;

// Every file below the folder whose name says it was being written when the run ended.
std::vector<fs::path> half_written_below(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".new") found.push_back(entry.path());
  }
  return found;
}

bool any_album_data_below(const fs::path& folder) {
  std::error_code error;
  for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename() == "album.json") return true;
  }
  return false;
}

TEST_F(CliProgramTest, CtrlCWhileThePagesAreMadeStopsThemWithStatus130) {
  // Another page maker has the owner folder: this run's pages wait for their turn, and the
  // interruption comes once the photos are saved.
  const fs::path owner = sandbox.path() / "travel";
  fs::create_directories(owner);
  FolderLock other;
  ASSERT_EQ(other.try_lock(owner), FolderLock::Attempt::held);
  ChildOptions options;
  options.interrupt_polled = [&] { return any_album_data_below(owner); };
  const ChildResult result =
      run({"download", kTravel, "--albums", "1", "--out", sandbox.path().string()}, options);
  EXPECT_EQ(result.exit_status, 130) << result.err << result.out;
  EXPECT_NE(result.err.find("interrupted"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(owner / "index.html"));
  EXPECT_EQ(half_written_below(owner), std::vector<fs::path>{});
}

// Thumbnails that cannot be written leave the photos safe but the backup's pages not whole.
TEST_F(CliProgramTest, PagesThatCannotBeWrittenEndTheRunWithStatusOne) {
  struct Case {
    const char* name;
    bool planted_link;  // else a file where the thumbnail folder goes
  };
  for (const Case c : {Case{"planted link", true}, Case{"file in the way", false}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sandbox.path() / "travel");
    const fs::path album = sandbox.path() / "travel" / "西藏之旅8";
    const fs::path outside = sandbox.path() / "outside";
    fs::remove_all(outside);
    fs::create_directories(album);
    fs::create_directories(outside);
    if (c.planted_link) {
      fs::create_directory_symlink(outside, album / ".thumbnails");
    } else {
      std::ofstream(album / ".thumbnails") << "";
    }
    const ChildResult result =
        run({"download", kTravel, "--albums", "1", "--out", sandbox.path().string()});
    EXPECT_EQ(result.exit_status, 1) << result.err << result.out;
    EXPECT_NE(result.err.find("相册浏览页不完整，未能写入：8张照片的缩略图"), std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("没有缩略图：《西藏之旅》第1张：.thumbnails 无法写入："),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(names_in(album).size(), 8u) << "the photos are saved all the same";
  }
}

// A picture bomb from the image host: told in the log and on its tile, no failure of the
// backup, and its thumbnail costs next to nothing.
TEST_F(CliProgramTest, PictureBombIsToldAndTheBackupIsWhole) {
  const fs::path bomb_file = sandbox.path() / "bomb.jpg";
  std::ofstream(bomb_file, std::ios::binary)
      << test::with_claimed_size(test::progressive_jpeg(16, 16, false), 15800, 15800);
  sample::Fixture fixture = sample::Fixture::from_json(
      R"({"owners": [{"account": "bomber", "albums": [{"id": "77", "name": "炸弹",
          "photos": [{}, {"body_file": ")" +
      bomb_file.string() + R"("}]}]}]})");
  sample::SampleService bombs(fixture);
  bombs.start();
  const ChildResult result = testing::run_child(
      TAMBERLO_CLI_PROGRAM, {"download", "http://photo.163.com/bomber/", "--out",
                             sandbox.path().string(), "--proxy", bombs.proxy_url()});
  EXPECT_EQ(result.exit_status, 0) << result.err << result.out;
  EXPECT_NE(result.out.find("没有缩略图：《炸弹》第2张：照片有 15800×15800 像素"),
            std::string::npos)
      << result.out;
  const std::string page = file_text(sandbox.path() / "bomber" / "炸弹2" / "index.html");
  EXPECT_NE(page.find("第 2 张没有缩略图"), std::string::npos) << page;
}

}  // namespace
}  // namespace tamberlo::cli
