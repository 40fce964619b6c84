// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "download/download_log.h"
#include "download_service_fixture.h"
#include "text/encoding.h"

// What the album data names, against what the album list gave: progress follows the data, a
// shortfall is said, and data that names no photo at all is a failed album.
namespace tamberlo {
namespace {

using testing::album;

struct FoundCase {
  const char* title;
  int photos_served;
  int listed_count;
  std::function<void(sample::Faults&)> fault;
  int found;
  const char* log_line;  // expected in the log; nullptr: no shortfall line at all
  bool album_failed;
  int failed = 0;          // photos failed (a blank entry)
  bool cut_short = false;  // the album data broke off
};

class PhotosFound : public testing::DownloadServiceTest,
                    public ::testing::WithParamInterface<FoundCase> {};

TEST_P(PhotosFound, TheLogAndTheOutcomeSayWhatTheDataHeld) {
  const FoundCase& c = GetParam();
  auto spring = album("101", "春游", c.photos_served);
  spring.listed_count = c.listed_count;
  start({sample::Owner{"spring", {spring}}});
  choose_albums("spring");
  if (c.fault) c.fault(service->faults());

  const DownloadReport report = run_batch();

  ASSERT_EQ(report.albums.size(), 1u);
  EXPECT_EQ(report.albums[0].photos_listed, c.found);
  EXPECT_EQ(report.photos_saved, c.found - c.failed);
  EXPECT_EQ(report.photos_failed, c.failed);
  EXPECT_EQ(report.albums[0].data_cut_short, c.cut_short);
  EXPECT_EQ(observer.count("photos_found " + std::to_string(c.found)), 1);
  const std::string log = observer.log_utf8();
  if (c.log_line != nullptr) {
    EXPECT_NE(log.find(c.log_line), std::string::npos) << log;
  } else {
    EXPECT_EQ(log.find("相册数据中找到"), std::string::npos) << log;
  }
  EXPECT_EQ(report.albums[0].failed(), c.album_failed);
  EXPECT_EQ(report.complete(), !c.album_failed && c.failed == 0 && !c.cut_short);
  const std::string folder = "春游" + std::to_string(c.listed_count);
  if (c.album_failed) {
    EXPECT_EQ(report.albums_failed, 1);
    EXPECT_NE(log.find("---相册《" + folder + "》下载失败\r\n\r\n-------下载结束，未能全部保存"),
              std::string::npos)
        << log;
    EXPECT_EQ(gbk_to_utf8(download_log::closing_message(report)),
              "下载结束，未能全部保存\r\n共保存照片0张，失败0张，1个相册未能下载；有失败的相册：《"
              "春游》");
  } else if (c.failed > 0) {
    EXPECT_NE(log.find("下载结束，未能全部保存"), std::string::npos) << log;
  } else if (c.cut_short) {
    EXPECT_NE(log.find("相册《春游》的相册数据在结束前中断，其后的照片未能列出\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("-------下载结束，未能全部保存"), std::string::npos) << log;
    EXPECT_EQ(gbk_to_utf8(download_log::closing_message(report)),
              "下载结束，未能全部保存\r\n共保存照片" + std::to_string(c.found) +
                  "张，失败0张，1个相册数据不完整；有失败的相册：《春游》");
  } else {
    EXPECT_NE(log.find("---完成相册《" + folder + "》下载\r\n\r\n-------全部下载完毕"),
              std::string::npos)
        << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    AlbumData, PhotosFound,
    ::testing::Values(
        FoundCase{"as_listed", 3, 3, {}, 3, nullptr, false},
        FoundCase{"more_than_listed", 7, 5, {}, 7, nullptr, false},
        FoundCase{"fewer_than_listed",
                  3,
                  5,
                  {},
                  3,
                  "相册《春游》列出5张照片，相册数据中找到3张\r\n",
                  false},
        // A blank entry is one photo without its address: failed, and the scan goes on.
        FoundCase{"a_blank_entry", 5, 5, [](sample::Faults& f) { f.blank_photo_entry = 3; }, 5,
                  "第3张照片下载失败：相册数据中的照片地址为空\r\n", false, 1},
        FoundCase{"a_blank_first_entry", 4, 4, [](sample::Faults& f) { f.blank_photo_entry = 1; },
                  4, "第1张照片下载失败：相册数据中的照片地址为空\r\n", false, 1},
        // A document that breaks off: what it named is saved, the album is told as not whole.
        FoundCase{"data_cut_short", 5, 5, [](sample::Faults& f) { f.album_data_cut_after = 2; }, 2,
                  "相册《春游》列出5张照片，相册数据中找到2张\r\n", false, 0, true},
        FoundCase{"data_cut_short_after_the_listed_count", 5, 3,
                  [](sample::Faults& f) { f.album_data_cut_after = 4; }, 4, nullptr, false, 0,
                  true},
        FoundCase{"no_photo_at_all",
                  0,
                  4,
                  {},
                  0,
                  "相册《春游》列出4张照片，相册数据中找到0张\r\n",
                  true}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace tamberlo
