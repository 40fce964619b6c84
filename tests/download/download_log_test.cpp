// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/download_log.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "text/encoding.h"

namespace tamberlo {
namespace {

// The system's reasons that users meet most are given in their language; the rest as the
// system words them.
TEST(DownloadLog, FileReasonsInTheUsersLanguage) {
  // Each case pairs an error condition with the UTF-8 reason the log must show; two conditions can
  // share one reason, as permission_denied and read_only_file_system do here.
  struct Case {
    std::errc error;
    const char* reason;
  };
  for (const Case& c : {Case{std::errc::no_space_on_device, "磁盘空间不足"},
                        Case{std::errc::permission_denied, "没有写入权限"},
                        Case{std::errc::read_only_file_system, "没有写入权限"},
                        Case{std::errc::no_such_file_or_directory, "文件夹不存在"},
                        Case{std::errc::filename_too_long, "名称太长"}}) {
    // file_reason returns GBK text, so it is turned into UTF-8 before it is compared with the
    // UTF-8 literal.
    EXPECT_EQ(gbk_to_utf8(download_log::file_reason(std::make_error_code(c.error))), c.reason);
  }
  // io_error has no wording of its own, so the expected text is the error_code's own message,
  // however the platform's library words it.
  EXPECT_EQ(gbk_to_utf8(download_log::file_reason(std::make_error_code(std::errc::io_error))),
            std::make_error_code(std::errc::io_error).message());
  EXPECT_EQ(gbk_to_utf8(download_log::status_reason(404)), "服务器返回 404");
}

// Folder and data are both marked found, so only the three photo counts decide how the album is
// reported; the name is stored as GBK.
AlbumReport album_report(const char* name_utf8, int listed, int saved, int failed) {
  AlbumReport album;
  album.album.name = utf8_to_gbk(name_utf8);
  album.folder_ready = true;
  album.data_found = true;
  album.photos_listed = listed;
  album.photos_saved = saved;
  album.photos_failed = failed;
  return album;
}

// "全部下载完毕" only when everything chosen was saved; otherwise what was not, and where.
TEST(DownloadLog, TheClosingMessageSaysWhetherEverythingWasSaved) {
  DownloadReport all;
  all.albums = {album_report("春游", 3, 3, 0)};
  all.photos_saved = 3;
  EXPECT_EQ(gbk_to_utf8(download_log::closing_message(all)),
            "全部下载完毕\r\n共保存照片3张，失败0张");

  DownloadReport some;
  // The first name has blanks around it, yet the message names it 《春游》; of these albums only that
  // one has failures, so only it is listed.
  some.albums = {album_report(" 春游 ", 12, 1, 11), album_report("秋游", 2, 2, 0)};
  AlbumReport passed_over;
  passed_over.album.name = utf8_to_gbk("私密");
  passed_over.skipped = true;
  some.albums.push_back(passed_over);
  // photos_skipped has no counterpart in any album, so the 4 in the message can come only from the
  // report's own field.
  some.albums_skipped = 1;
  some.photos_saved = 3;
  some.photos_failed = 11;
  some.photos_skipped = 4;
  EXPECT_EQ(gbk_to_utf8(download_log::closing_message(some)),
            "下载结束，未能全部保存\r\n共保存照片3张，失败11张，已跳过已保存的照片4张，"
            "1个相册未取得访问权限，已跳过；有失败的相册：《春游》");
  EXPECT_EQ(gbk_to_utf8(download_log::batch_end(some)),
            "-------下载结束，未能全部保存--------\r\n\r\n" +
                gbk_to_utf8(download_log::totals(some)) + "\r\n\r\n");

  // A report with no albums at all gets the nothing-chosen message instead of either closing line.
  EXPECT_EQ(gbk_to_utf8(download_log::closing_message(DownloadReport{})), "当前未选择任何相册");
}

}  // namespace
}  // namespace tamberlo
