// SPDX-License-Identifier: GPL-3.0-or-later
// Two backups on the command line with the owner changing albums in between, as a user's weekly
// backup meets them: each album stays in the folder of its first backup, and nothing the
// service dropped is forgotten.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "cli_program_fixture.h"

namespace tamberlo::cli {
namespace {

namespace fs = std::filesystem;
using testing::ChildResult;

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CliHistoryTest : public CliProgramTest {
 protected:
  void SetUp() override {
    CliProgramTest::SetUp();
    const ChildResult first = download(service());
    ASSERT_EQ(first.exit_status, 0) << first.err << first.out;
    first_files = files();
  }
  ChildResult download(const sample::SampleService& through) {
    return run_via(through, {"download", kTravel, "--albums", "1", "--out", sandbox.path().string()});
  }
  // The service as the owner left it after these changes.
  static std::unique_ptr<sample::SampleService> changed(const sample::OwnerChanges& changes) {
    sample::Fixture fixture = sample::Fixture::demo();
    sample::apply_owner_changes(fixture, changes);
    auto service = std::make_unique<sample::SampleService>(std::move(fixture));
    service->start();
    return service;
  }
  static int photo_requests(const sample::SampleService& through) {
    const auto requests = through.received();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const auto& r) {
      return r.host == through.hosts().primary_image || r.host == through.hosts().alternate_image;
    }));
  }
  fs::path owner() const { return sandbox / "travel"; }
  fs::path album() const { return owner() / "西藏之旅8"; }
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> found;
    for (const std::string& name : names_in(album())) found[name] = file_text(album() / name);
    return found;
  }
  // Every photo of the first run still there with its bytes.
  void expect_first_files_kept() const {
    const auto now = files();
    for (const auto& [name, bytes] : first_files) {
      ASSERT_TRUE(now.contains(name)) << name;
      EXPECT_EQ(now.at(name), bytes) << name;
    }
  }

  std::map<std::string, std::string> first_files;
};

TEST_F(CliHistoryTest, APhotoAddedIsTheOnlyOneAskedForAndGoesIntoTheFirstFolder) {
  const auto owner_changed = changed({.photo_added_to = {"2001"}});
  const ChildResult second = download(*owner_changed);
  EXPECT_EQ(second.exit_status, 0) << second.err << second.out;
  EXPECT_EQ(photo_requests(*owner_changed), 1);
  EXPECT_EQ(names_in(owner()), (std::vector<std::string>{"西藏之旅8"}));
  EXPECT_EQ(names_in(album()).size(), 9u);
  expect_first_files_kept();
  EXPECT_TRUE(holds(second.out, "相册《西藏之旅》仍保存在文件夹《西藏之旅8》")) << second.out;
  EXPECT_TRUE(holds(second.out, "相册《西藏之旅》：新保存 1 张照片")) << second.out;
}

TEST_F(CliHistoryTest, AfterARenameAndADeletionTheDeletedPhotoStaysOnTheAlbumPage) {
  const auto owner_changed = changed({.photo_deleted = {{"2001", 3}}, .renamed = {{"2001", "拉萨"}}});
  const ChildResult second = download(*owner_changed);
  EXPECT_EQ(second.exit_status, 0) << second.err << second.out;
  EXPECT_EQ(photo_requests(*owner_changed), 0);
  EXPECT_EQ(names_in(owner()), (std::vector<std::string>{"西藏之旅8"}));
  expect_first_files_kept();
  EXPECT_TRUE(holds(second.out, "相册《拉萨》（原《西藏之旅》）仍保存在文件夹《西藏之旅8》"))
      << second.out;

  const std::string data = file_text(album() / "album.json");
  EXPECT_TRUE(holds(data, "\"name\": \"拉萨\"")) << data;
  EXPECT_TRUE(holds(data, "\"last_seen\"")) << data;
  const std::string page = file_text(album() / "index.html");
  EXPECT_TRUE(holds(page, "服务上已删除")) << page;
  // Every photo of the first run is on the page.
  for (const auto& [name, bytes] : first_files) EXPECT_TRUE(holds(page, name)) << name;
}

// As the earlier program left it: no album.json, no owner.json. Adopted as it is.
TEST_F(CliHistoryTest, ABackupWithoutAlbumDataIsAdopted) {
  fs::remove(album() / "album.json");
  fs::remove(owner() / "owner.json");
  const auto owner_changed = changed({.renamed = {{"2001", "拉萨"}}});
  const ChildResult second = download(*owner_changed);
  EXPECT_EQ(second.exit_status, 0) << second.err << second.out;
  EXPECT_EQ(photo_requests(*owner_changed), 0);
  EXPECT_EQ(names_in(owner()), (std::vector<std::string>{"西藏之旅8"}));
  expect_first_files_kept();
}

}  // namespace
}  // namespace tamberlo::cli
