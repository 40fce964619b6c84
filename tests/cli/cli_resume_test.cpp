// SPDX-License-Identifier: GPL-3.0-or-later
// A backup run on the command line that was killed part-way, then run again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "cli_program_fixture.h"

namespace tamberlo::cli {
namespace {

namespace fs = std::filesystem;
using testing::ChildOptions;
using testing::ChildResult;

// What the download keeps beside the photos in an album folder: no temporary file among them.
const std::vector<std::string> kKeptBesideThePhotos = {".tamberlo-saved-photos", ".thumbnails",
                                                       "album.json", "index.html"};

// Saved photos of one album folder by photo number ("3_1377.jpg" counts for 3); other files by
// name.
struct FolderContents {
  // Number of saved .jpg files for each photo number; std::map keeps the numbers in order, so
  // size() counts distinct photos and iteration visits each once.
  std::map<int, int> copies_of_photo;
  // Every other name, in the order names_in yields them; it is compared whole with
  // kKeptBesideThePhotos, so any extra file, such as a leftover temporary one, fails that check.
  std::vector<std::string> other_files;
};

// Splits at the first underscore, so "12_a_b.jpg" adds to photo 12, while "cover.jpg" has no
// underscore and lands in other_files; a .jpg whose leading part is not a number makes std::stoi
// throw and so fails the test.
FolderContents contents_of(const fs::path& folder) {
  FolderContents contents;
  for (const std::string& name : CliProgramTest::names_in(folder, true)) {
    const auto underscore = name.find('_');
    if (name.ends_with(".jpg") && underscore != std::string::npos) {
      ++contents.copies_of_photo[std::stoi(name.substr(0, underscore))];
    } else {
      contents.other_files.push_back(name);
    }
  }
  return contents;
}

// Counts newline characters, so a last line without one is not counted; a file not yet created
// opens as an empty stream and gives 0, so the kill condition can be checked before the record
// exists.
int lines_in(const fs::path& file) {
  std::ifstream in(file);
  return static_cast<int>(std::count(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>(), '\n'));
}

class CliResumeTest : public CliProgramTest {
 protected:
  // Downloads only album 1 of the owner into the sandbox; extra arguments such as "--again" are
  // appended after the fixed ones.
  ChildResult download(std::vector<std::string> extra = {}, const ChildOptions& options = {}) {
    std::vector<std::string> arguments{"download", kTravel, "--albums", "1", "--out",
                                       sandbox.path().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return run(arguments, options);
  }
  // Counts requests the service received on its image host; it means something only after
  // clear_received, so that it reflects the latest run alone.
  int photo_requests() const {
    const auto requests = service().received();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const auto& r) {
      return r.host == service().hosts().primary_image;
    }));
  }
  fs::path folder() const { return sandbox / "travel" / "西藏之旅8"; }
};

TEST_F(CliResumeTest, ARunKilledPartWayIsFinishedByTheNextWithoutDuplicates) {
  // Photos trickle in, so the kill falls in the middle of the album.
  service().faults().photo_chunk_delay_ms = 30;
  ChildOptions killing;
  // The header line and three entries: three photos are on the disk.
  killing.kill_when = [this] { return lines_in(folder() / ".tamberlo-saved-photos") >= 4; };
  const ChildResult killed = download({}, killing);
  // The child must have ended by the kill, reported as 128 + 9 for signal 9, rather than by
  // finishing.
  ASSERT_EQ(killed.exit_status, 128 + 9) << killed.err << killed.out;
  const FolderContents before = contents_of(folder());
  const int saved_before = static_cast<int>(before.copies_of_photo.size());
  // At least the three photos the kill waited for, and fewer than the album's eight, so the rerun
  // still has photos to fetch.
  ASSERT_GE(saved_before, 3);
  ASSERT_LT(saved_before, 8);

  // The rerun goes at full speed and starts from an empty request log, so its requests are counted
  // alone.
  service().faults().photo_chunk_delay_ms = 0;
  service().clear_received();
  const ChildResult rerun = download();

  EXPECT_EQ(rerun.exit_status, 0) << rerun.err << rerun.out;
  const FolderContents after = contents_of(folder());
  EXPECT_EQ(after.copies_of_photo.size(), 8u);
  for (const auto& [number, copies] : after.copies_of_photo) {
    EXPECT_EQ(copies, 1) << "photo " << number;
  }
  EXPECT_EQ(after.other_files, kKeptBesideThePhotos)
      << "no temporary file is left";
  // Only missing photos are fetched: with 5 saved before, the rerun asks for 3.
  EXPECT_EQ(photo_requests(), 8 - saved_before);
  // The rerun reports on a line of its own how many it skipped, which must equal saved_before.
  EXPECT_NE(rerun.out.find("已跳过已保存的照片" + std::to_string(saved_before) + "张\n"),
            std::string::npos)
      << rerun.out;
  // The closing summary gives saved as 8 - saved_before, failed as 0 and skipped as saved_before,
  // for example 3, 0 and 5.
  EXPECT_NE(rerun.out.find("共保存照片" + std::to_string(8 - saved_before) +
                           "张，失败0张，已跳过已保存的照片" + std::to_string(saved_before) + "张"),
            std::string::npos)
      << rerun.out;
}

// With --again a complete album is fetched anew: all 8 photos are requested, each number is left
// with two files, the earlier one and the new one, and no skip line is printed.
TEST_F(CliResumeTest, AgainDownloadsEveryPhotoBesideTheSavedOnes) {
  ASSERT_EQ(download().exit_status, 0);
  service().clear_received();

  const ChildResult again = download({"--again"});

  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(photo_requests(), 8);
  const FolderContents contents = contents_of(folder());
  for (const auto& [number, copies] : contents.copies_of_photo) {
    EXPECT_EQ(copies, 2) << "photo " << number;
  }
  EXPECT_EQ(again.out.find("已跳过"), std::string::npos) << again.out;
}

TEST_F(CliResumeTest, LeftoverTemporaryFilesGoWithTheNextRun) {
  fs::create_directories(folder());
  // A partial-download file from an earlier run; the check on other_files shows that the run
  // removes it while still saving all 8 photos.
  std::ofstream(folder() / ".tamberlo-photo-Xk2j9q.part") << "half a photo";

  ASSERT_EQ(download().exit_status, 0);

  const FolderContents contents = contents_of(folder());
  EXPECT_EQ(contents.copies_of_photo.size(), 8u);
  EXPECT_EQ(contents.other_files, kKeptBesideThePhotos);
}

}  // namespace
}  // namespace tamberlo::cli
