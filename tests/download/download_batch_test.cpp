// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/download_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/download_log.h"
#include "download_service_fixture.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

using testing::album;
using testing::file_bytes;
using testing::files_below;

class DownloadBatch : public testing::DownloadServiceTest {};

// The events of one album whose photos are all saved, with suffixes counted from `first`.
std::vector<std::string> album_events(int number, const std::string& name, int photos,
                                      int first_suffix) {
  // Expected observer events for one fully saved album: its start with batch number and name, the
  // count found, a started and saved pair per photo, then the finish line. The suffix after the
  // underscore carries on across albums, so a second album after three photos starts at 4.
  std::vector<std::string> events = {"album_started " + std::to_string(number) + " " + name,
                                     "photos_found " + std::to_string(photos)};
  for (int j = 1; j <= photos; ++j) {
    const std::string photo = std::to_string(j);
    events.push_back("photo_started " + photo);
    events.push_back("photo_saved " + photo + " " + photo + "_" +
                     std::to_string(first_suffix + j - 1) + ".jpg");
  }
  events.push_back("album_finished " + name + " saved " + std::to_string(photos) + " failed 0");
  return events;
}

// Of four albums, the second is unticked and the third needs login, so only albums 1 and 4 are
// downloaded, numbered 1 and 2 in the events. The withheld album counts as skipped, so the batch
// is not complete. Folder names drop spaces and punctuation from the album name and append the
// photo count, as in 我的相册春游3.
TEST_F(DownloadBatch, ChosenAlbumsLandInOwnerAndAlbumFoldersWithEveryStepTold) {
  sample::Owner owner{"spring", {}};
  owner.albums.push_back(album("101", "我的 相册：春游", 3));
  owner.albums.push_back(album("102", "没有勾选", 1));
  auto withheld = album("103", "私密相册", 2);
  withheld.access = sample::Album::Access::login;
  owner.albums.push_back(withheld);
  owner.albums.push_back(album("104", "  旅行·北京（二）  ", 2));
  start({owner});
  // {1, 0, 1, 1} ticks albums 1, 3 and 4 by position, which the first log line lists as chosen.
  choose_albums("spring", {1, 0, 1, 1});

  const DownloadReport report = run_batch();

  EXPECT_EQ(report.albums_downloaded, 2);
  EXPECT_EQ(report.photos_saved, 5);
  EXPECT_EQ(report.photos_failed, 0);
  EXPECT_EQ(report.albums_failed, 0);
  EXPECT_EQ(report.albums_skipped, 1);
  EXPECT_FALSE(report.complete()) << "the withheld album was not saved";
  ASSERT_EQ(report.albums.size(), 3u);
  EXPECT_TRUE(report.albums[1].skipped) << "access not obtained: passed over";

  std::vector<std::string> expected = {"batch_started 2"};
  for (const auto& event : album_events(1, "我的 相册：春游", 3, 1)) expected.push_back(event);
  for (const auto& event : album_events(2, "  旅行·北京（二）  ", 2, 4)) expected.push_back(event);
  expected.push_back("batch_finished saved 5 failed 0");
  EXPECT_EQ(observer.events(), expected);
  EXPECT_EQ(observer.log_utf8(),
            "当前被选择相册编号:1、3、4、\r\n\r\n"
            "相册《私密相册》未取得访问权限，已跳过\r\n"
            "准备下载相册《我的 相册：春游》\r\n\r\n"
            "---完成相册《我的相册春游3》下载\r\n\r\n"
            "准备下载相册《旅行·北京（二）》\r\n\r\n"
            "---完成相册《旅行北京二2》下载\r\n\r\n"
            "-------下载结束，未能全部保存--------\r\n\r\n"
            "共保存照片5张，失败0张，1个相册未取得访问权限，已跳过\r\n\r\n");
  // Five photos saved, and one 100 ms pause after each.
  EXPECT_EQ(pacing.count(100), 5) << "the pause after each photo";

  EXPECT_EQ(
      files_below(save.path()),
      (std::vector<std::string>{"spring/我的相册春游3/1_1.jpg", "spring/我的相册春游3/2_2.jpg",
                                "spring/我的相册春游3/3_3.jpg", "spring/旅行北京二2/1_4.jpg",
                                "spring/旅行北京二2/2_5.jpg"}));
  // The third file starts with the JPEG start marker FF D8 and holds the primary host's name and
  // its own path, so it is that photo's answer.
  const std::string third = file_bytes(album_folder("spring", "我的相册春游3") / "3_3.jpg");
  EXPECT_EQ(third.substr(0, 2), "\xFF\xD8");
  EXPECT_NE(third.find("img.ph.126.net"), std::string::npos);
  EXPECT_NE(third.find(testing::photo_path_of("101", 3)), std::string::npos);
}

// With nothing ticked the batch sends no request and emits only batch_finished. The log and the
// closing message both carry the single nothing-chosen line.
TEST_F(DownloadBatch, NothingChosenStartsNothingAndSaysSo) {
  start({sample::Owner{"spring", {album("101", "春游", 2)}}});
  choose_albums("spring", {0});
  service->clear_received();

  const DownloadReport report = run_batch();

  EXPECT_EQ(report.albums_downloaded, 0);
  EXPECT_TRUE(report.nothing_chosen());
  EXPECT_FALSE(report.complete());
  EXPECT_EQ(observer.events(), (std::vector<std::string>{"batch_finished saved 0 failed 0"}));
  EXPECT_EQ(observer.log_utf8(), "当前未选择任何相册\r\n\r\n");
  EXPECT_EQ(gbk_to_utf8(download_log::closing_message(report)), "当前未选择任何相册");
  EXPECT_EQ(service->received().size(), 0u) << "no request at all";
}

// With clock_suffix_source drawing the suffixes, a second run writes each photo under a new name.
// Every photo number then has two files, and the first run's files keep their bytes.
TEST_F(DownloadBatch, ASecondRunWritesNewFilesBesideTheFirst) {
  start({sample::Owner{"spring", {album("101", "春游", 3)}}});
  choose_albums("spring");
  plan.options.draw_suffix = clock_suffix_source();
  ASSERT_TRUE(run_batch().complete());
  const std::vector<std::string> first = files_below(save.path());
  ASSERT_EQ(first.size(), 3u);
  std::vector<std::string> first_bytes;
  for (const auto& name : first) first_bytes.push_back(file_bytes(save.path() / name));

  ASSERT_TRUE(run_batch().complete());

  const std::vector<std::string> both = files_below(save.path());
  EXPECT_EQ(both.size(), 6u);
  for (int number = 1; number <= 3; ++number) {
    const std::string prefix = "spring/春游3/" + std::to_string(number) + "_";
    EXPECT_EQ(std::count_if(both.begin(), both.end(),
                            [&](const std::string& name) { return name.starts_with(prefix); }),
              2)
        << "photo " << number;
  }
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(file_bytes(save.path() / first[i]), first_bytes[i]) << first[i];
  }
}

// Removing the album folder when photo 1 starts makes both writes fail. Each failure is logged
// with the path being written and the reason, and the album and batch closing lines switch to
// their failure forms, naming the album.
TEST_F(DownloadBatch, PhotosThatCannotBeWrittenAreLoggedAndCountedInTheClosingMessage) {
  start({sample::Owner{"spring", {album("101", "春游", 2)}}});
  choose_albums("spring");
  const std::filesystem::path folder = album_folder("spring", "春游2");
  // The album folder disappears once the download has made it.
  observer.on_event([&](const std::string& line) {
    // Runs as each event is told. photo_started 1 comes after the folder is made and before any
    // file in it is written.
    if (line == "photo_started 1") std::filesystem::remove_all(folder);
  });

  const DownloadReport result = run_batch();

  EXPECT_EQ(result.photos_saved, 0);
  EXPECT_EQ(result.photos_failed, 2);
  EXPECT_FALSE(result.complete());
  const std::string log = observer.log_utf8();
  // Only the start of each line is fixed, up to the number and underscore, since a suffix and the
  // reason follow.
  for (const std::string number : {"1", "2"}) {
    const std::string line =
        "第" + number + "张照片无法保存：" + (folder / (number + "_")).string();
    EXPECT_NE(log.find(line), std::string::npos) << log;
  }
  EXPECT_NE(log.find("：文件夹不存在\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("---相册《春游2》下载结束，2张照片失败\r\n\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("---完成相册"), std::string::npos) << "not every photo was saved";
  EXPECT_NE(log.find("-------下载结束，未能全部保存--------\r\n\r\n"
                     "共保存照片0张，失败2张；有失败的相册：《春游》\r\n\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(gbk_to_utf8(download_log::closing_message(result)),
            "下载结束，未能全部保存\r\n共保存照片0张，失败2张；有失败的相册：《春游》");
  EXPECT_EQ(observer.count("photo_failed 1 文件夹不存在"), 1);
}

// Ten album-data failures use up every attempt for the first album only, so the second gets its
// data. Both count as downloaded, one as failed, and one photo is saved.
TEST_F(DownloadBatch, AnAlbumWithoutDataIsNamedInTheClosingMessage) {
  start({sample::Owner{"spring", {album("101", "春游", 2), album("102", "秋游", 1)}}});
  choose_albums("spring");
  service->faults().album_data_failures = 10;

  const DownloadReport result = run_batch();

  EXPECT_EQ(result.albums_downloaded, 2);
  EXPECT_EQ(result.albums_failed, 1);
  EXPECT_EQ(result.photos_saved, 1);
  EXPECT_TRUE(result.albums[0].failed());
  EXPECT_EQ(
      gbk_to_utf8(download_log::closing_message(result)),
      "下载结束，未能全部保存\r\n共保存照片1张，失败0张，1个相册未能下载；有失败的相册：《春游》");
  EXPECT_NE(observer.log_utf8().find("未能取得相册《春游》的照片列表（已尝试10次）\r\n"
                                     "---相册《春游2》下载失败\r\n\r\n"),
            std::string::npos)
      << observer.log_utf8();
}

}  // namespace
}  // namespace tamberlo
