// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/backup_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "backup/album_manifest.h"
#include "pages/backup_fixture.h"
#include "pages/page_html.h"
#include "pages/pages_after_batch.h"
#include "pages/sample_jpeg.h"
#include "support/sandbox.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo::pages {
namespace {

using test::attribute_values;
using test::file_text;
using test::FixtureAlbum;
using test::write_album;
using test::write_text;
namespace fs = std::filesystem;

const std::string kHostileName = "<script>alert(1)</script>";
const std::string kEscapedName = "&lt;script&gt;alert(1)&lt;/script&gt;";

// Two albums (one with a hostile name, odd file names, a failed and a PNG photo), one folder
// whose album.json is broken and one saved before album.json existed.
class BackupPages : public test::SandboxTest {
 protected:
  BackupPages() {
    owner = sandbox / "fixture-owner";
    family = write_album(owner, {"家人 #1 100%",
                                 kHostileName,
                                 {{1, "1_ab12.jpg", "", 640, 480},
                                  {2, "", "HTTP 404 <b>gone</b>"},
                                  {3, "3 a#b%c&'d.jpg", "", 480, 640},
                                  {4, "4_中文.jpg", ""},
                                  {5, "5_png.png", ""}}});
    // The fifth photo is a PNG, whatever the download named it.
    write_text(family / "5_png.png", std::string("\x89PNG\r\n\x1a\n", 8) + "picture");
    travel =
        write_album(owner, {"旅行20", "旅行 & 风景", {{1, "1_x.jpg", ""}, {2, "2_y.jpg", ""}}});
    fs::create_directories(owner / "broken5");
    write_text(owner / "broken5/album.json", R"({"format": 1, "name": "cut)");
    fs::create_directories(owner / "old3");
    write_text(owner / "old3/1_a.jpg", test::sample_jpeg(32, 32, 80, 1, false));
  }

  const AlbumPages& album(const fs::path& folder) const {
    const auto found = std::find_if(report.albums.begin(), report.albums.end(),
                                    [&](const AlbumPages& a) { return a.folder == folder; });
    EXPECT_NE(found, report.albums.end());
    return *found;
  }

  fs::path owner, family, travel;
  PagesReport report;
};

TEST_F(BackupPages, AlbumPageShowsEveryPhotoInAlbumOrder) {
  report = make_backup_pages(owner);
  const AlbumPages& pages = album(family);
  ASSERT_EQ(pages.state, AlbumPagesState::written) << pages.problem.bytes;
  EXPECT_EQ(pages.name.bytes, kHostileName);
  EXPECT_EQ(pages.photos_shown, 4);
  EXPECT_EQ(pages.photos_failed, 1);
  EXPECT_EQ(pages.photos_not_jpeg, 1);
  EXPECT_EQ(pages.thumbnails_made, 3);

  const std::string html = file_text(family / "index.html");
  const std::vector<std::string> expected_links = {"1_ab12.jpg", "3%20a%23b%25c%26%27d.jpg",
                                                   "4_%E4%B8%AD%E6%96%87.jpg", "5_png.png"};
  EXPECT_EQ(attribute_values(html, "<a class=\"photo\"", "href"), expected_links);
  // JPEGs show their thumbnail; the PNG shows itself.
  const std::vector<std::string> expected_images = {
      ".thumbnails/1_ab12.jpg", ".thumbnails/3%20a%23b%25c%26%27d.jpg",
      ".thumbnails/4_%E4%B8%AD%E6%96%87.jpg", "5_png.png"};
  EXPECT_EQ(attribute_values(html, "<img", "src"), expected_images);
  // High-density screens take the thumbnails of twice the size.
  const std::vector<std::string> expected_sharp = {".thumbnails/2x/1_ab12.jpg 2x",
                                                   ".thumbnails/2x/3%20a%23b%25c%26%27d.jpg 2x",
                                                   ".thumbnails/2x/4_%E4%B8%AD%E6%96%87.jpg 2x"};
  EXPECT_EQ(attribute_values(html, "<img", "srcset"), expected_sharp);
  EXPECT_EQ(test::jpeg_dimensions(file_text(family / ".thumbnails/2x/1_ab12.jpg")).width, 640);
  // The viewer tells each photo's file name, its bytes and when its file was written.
  EXPECT_EQ(attribute_values(html, "<a class=\"photo\"", "data-file"),
            (std::vector<std::string>{"1_ab12.jpg", "3 a#b%c&amp;&#39;d.jpg", "4_中文.jpg",
                                      "5_png.png"}));
  EXPECT_EQ(attribute_values(html, "<a class=\"photo\"", "data-bytes")[0],
            std::to_string(fs::file_size(family / "1_ab12.jpg")));
  const std::string written = utc_timestamp(std::chrono::time_point_cast<std::chrono::seconds>(
      fs::file_time_type::clock::to_sys(fs::last_write_time(family / "1_ab12.jpg"))));
  EXPECT_EQ(attribute_values(html, "<a class=\"photo\"", "data-saved")[0], written);
  // The failed photo keeps its place between the first and the third, with its reason.
  const std::size_t failed = html.find("第 2 张未能保存");
  ASSERT_NE(failed, std::string::npos);
  EXPECT_LT(html.find("1_ab12.jpg"), failed);
  EXPECT_GT(html.find("3%20a%23b"), failed);
  EXPECT_NE(html.find("HTTP 404 &lt;b&gt;gone&lt;/b&gt;"), std::string::npos);

  for (const char* photo : {"1_ab12.jpg", "3 a#b%c&'d.jpg", "4_中文.jpg"}) {
    const fs::path thumbnail = family / ".thumbnails" / path_from_utf8(photo);
    ASSERT_TRUE(fs::is_regular_file(thumbnail)) << photo;
    EXPECT_LT(fs::file_size(thumbnail), fs::file_size(family / path_from_utf8(photo))) << photo;
  }
  EXPECT_FALSE(fs::exists(family / ".thumbnails/5_png.png"));
}

TEST_F(BackupPages, HostileNamesStayText) {
  report = make_backup_pages(owner);
  const std::string album_html = file_text(family / "index.html");
  const std::string owner_html = file_text(owner / "index.html");
  for (const std::string* html : {&album_html, &owner_html}) {
    EXPECT_NE(html->find(kEscapedName), std::string::npos);
    EXPECT_EQ(html->find(kHostileName), std::string::npos);
    EXPECT_EQ(html->find("<b>"), std::string::npos);
  }
  // The album page's one script element is the viewer; the owner's page has none.
  EXPECT_EQ(attribute_values(album_html, "<script", "src"),
            std::vector<std::string>{"../.tamberlo-pages.js"});
  EXPECT_EQ(owner_html.find("<script"), std::string::npos);
  EXPECT_NE(file_text(travel / "index.html").find("<h1>旅行 &amp; 风景</h1>"), std::string::npos);

  // Names no Windows file can carry reach the page through album.json all the same.
  AlbumPageContent content;
  content.name = "\"><img src=x onerror=alert(1)>";
  content.album_page = "javascript:alert(1)";
  PhotoTile tile;
  tile.number = 1;
  tile.photo_url = tile.thumbnail_url = "\"><svg onload=alert(1)>";
  content.photos.push_back(tile);
  const std::string html = album_page_html(content);
  EXPECT_EQ(html.find("<img src=x"), std::string::npos);
  EXPECT_EQ(html.find("<svg"), std::string::npos);
  EXPECT_EQ(html.find("javascript:"), std::string::npos);
  EXPECT_NE(html.find("&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
}

TEST_F(BackupPages, OwnerPageListsEveryAlbumWithCoverCountAndDate) {
  report = make_backup_pages(owner);
  ASSERT_TRUE(report.owner_page_written);
  EXPECT_EQ(report.owner_page, owner / "index.html");
  const std::string html = file_text(owner / "index.html");
  const std::string family_url = "%E5%AE%B6%E4%BA%BA%20%231%20100%25/";
  const std::string travel_url = "%E6%97%85%E8%A1%8C20/";
  EXPECT_EQ(attribute_values(html, "<a class=\"album\"", "href"),
            (std::vector<std::string>{family_url + "index.html", travel_url + "index.html"}));
  // The cover is the first saved photo's thumbnail.
  EXPECT_EQ(attribute_values(html, "<span class=\"cover\"><img", "src"),
            (std::vector<std::string>{family_url + ".thumbnails/1_ab12.jpg",
                                      travel_url + ".thumbnails/1_x.jpg"}));
  EXPECT_NE(html.find("4 张 · <time datetime=\"2026-12-13T08:00:00Z\">2026-12-13</time>"),
            std::string::npos);
  EXPECT_NE(html.find("2 个相册 · 6 张照片"), std::string::npos);
  EXPECT_NE(html.find("fixture-owner 的相册"), std::string::npos);
  for (const auto* shared : {".tamberlo-pages.css", ".tamberlo-pages.js"}) {
    EXPECT_GT(fs::file_size(owner / shared), 0u) << shared;
  }
}

TEST_F(BackupPages, BrokenOrMissingAlbumDataIsToldNotFatal) {
  report = make_backup_pages(owner);
  EXPECT_FALSE(report.complete());
  ASSERT_EQ(report.albums.size(), 4u);
  EXPECT_EQ(album(owner / "broken5").state, AlbumPagesState::broken_record);
  EXPECT_FALSE(album(owner / "broken5").problem.empty());
  EXPECT_EQ(album(owner / "old3").state, AlbumPagesState::no_record);
  EXPECT_FALSE(fs::exists(owner / "broken5/index.html"));
  const std::string html = file_text(owner / "index.html");
  EXPECT_NE(html.find("<li>broken5："), std::string::npos);
  EXPECT_NE(html.find("<li>old3：找不到album.json</li>"), std::string::npos);

  // Without them the backup's pages are whole.
  fs::remove_all(owner / "broken5");
  fs::remove_all(owner / "old3");
  report = make_backup_pages(owner);
  EXPECT_TRUE(report.complete());
}

TEST_F(BackupPages, RerunKeepsFreshThumbnailsAndUnchangedPages) {
  report = make_backup_pages(owner);
  const fs::path thumbnail = family / ".thumbnails/1_ab12.jpg";
  const auto thumbnail_time = fs::last_write_time(thumbnail);
  const auto page_time = fs::last_write_time(family / "index.html");
  const auto owner_page_time = fs::last_write_time(owner / "index.html");

  report = make_backup_pages(owner);
  EXPECT_EQ(album(family).thumbnails_made, 0);
  EXPECT_EQ(album(family).thumbnails_kept, 3);
  EXPECT_EQ(album(travel).thumbnails_kept, 2);
  EXPECT_EQ(fs::last_write_time(thumbnail), thumbnail_time);
  EXPECT_EQ(fs::last_write_time(family / "index.html"), page_time);
  EXPECT_EQ(fs::last_write_time(owner / "index.html"), owner_page_time);
}

TEST_F(BackupPages, PageOfARunThatWasCutShortIsReplacedWhole) {
  report = make_backup_pages(owner);
  // A run killed while writing leaves its half page beside the old one, which still stands.
  write_text(travel / "index.html.new", "<!DOCTYPE html><html><body><div class=\"photos\">");
  const std::string before = file_text(travel / "index.html");
  write_album(owner, {"旅行20", "旅行 & 风景 (2)", {{1, "1_x.jpg", ""}, {2, "2_y.jpg", ""}}});
  report = make_backup_pages(owner);
  const std::string after = file_text(travel / "index.html");
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("<h1>旅行 &amp; 风景 (2)</h1>"), std::string::npos);
  EXPECT_NE(after.find("</html>"), std::string::npos);
  EXPECT_FALSE(fs::exists(travel / "index.html.new"));
}

TEST_F(BackupPages, PhotoGoneSinceTheDownloadIsShownAsMissing) {
  fs::remove(family / "1_ab12.jpg");
  report = make_backup_pages(owner);
  EXPECT_EQ(album(family).photos_missing, 1);
  EXPECT_EQ(album(family).photos_shown, 3);
  const std::string html = file_text(family / "index.html");
  EXPECT_NE(html.find("第 1 张的文件已不在</strong><small>找不到照片文件"), std::string::npos);
  // The cover is then the first photo still there.
  EXPECT_NE(file_text(owner / "index.html").find("/.thumbnails/3%20a%23b%25c%26%27d.jpg"),
            std::string::npos);
}

// The log's lines about the pages, as the terminal shows them.
std::string log_of(const PagesReport& report) { return gbk_to_utf8(pages_log_lines(report)); }

// An album folder whose thumbnail folder was made a symlink to a folder outside, and whose
// album.json names a "photo" after a file there: a run over the owner's pages writes nothing
// outside, tells the link, and the pages are not whole.
TEST_F(BackupPages, PlantedThumbnailFolderIsNotWrittenThrough) {
  TAMBERLO_SKIP_WITHOUT_SYMBOLIC_LINKS();
  const fs::path planted = write_album(owner, {"planted9", "planted", {{1, "victim.conf", ""}}});
  const fs::path outside = sandbox / "outside";
  fs::create_directories(outside);
  write_text(outside / "victim.conf", "setting = 1\n");
  fs::create_directory_symlink(outside, planted / ".thumbnails");

  report = make_backup_pages(owner);
  EXPECT_EQ(file_text(outside / "victim.conf"), "setting = 1\n");
  EXPECT_FALSE(fs::exists(outside / "2x"));
  EXPECT_TRUE(fs::is_symlink(planted / ".thumbnails"));
  EXPECT_FALSE(report.all_written());
  const std::string log = log_of(report);
  EXPECT_NE(log.find("没有缩略图：《planted》第1张：.thumbnails 无法写入：路径中有符号链接"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("相册浏览页不完整，未能写入：1张照片的缩略图"), std::string::npos) << log;
  // The page links the photo without showing it, and says why.
  const std::string html = file_text(planted / "index.html");
  EXPECT_NE(html.find("第 1 张没有缩略图</strong><small>.thumbnails 无法写入"),
            std::string::npos);
  EXPECT_TRUE(attribute_values(html, "<img", "src").empty());
}

TEST_F(BackupPages, PictureBombIsToldOnItsTileAndInTheLogButLeavesTheBackupWhole) {
  travel = write_album(
      owner, {"旅行20", "旅行 & 风景", {{1, "1_x.jpg", ""}, {2, "2_bomb.jpg", ""}}});
  write_text(travel / "2_bomb.jpg",
             test::with_claimed_size(test::progressive_jpeg(16, 16, false), 15800, 15800));
  report = make_backup_pages(owner);
  const std::string log = log_of(report);
  EXPECT_NE(log.find("没有缩略图：《旅行 & 风景》第2张：照片有 15800×15800 像素，超过"),
            std::string::npos)
      << log;
  const std::string html = file_text(travel / "index.html");
  EXPECT_NE(html.find("<a class=\"photo failed\" id=\"photo-2\" href=\"2_bomb.jpg\""),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("第 2 张没有缩略图</strong><small>照片有 15800×15800 像素"),
            std::string::npos);
  // The browser is not handed the bomb to decode in the grid.
  EXPECT_EQ(attribute_values(html, "<img", "src"), std::vector<std::string>{".thumbnails/1_x.jpg"});
  EXPECT_FALSE(fs::exists(travel / ".thumbnails/2_bomb.jpg"));
  // No failure of the backup: nothing that should have been written is missing.
  EXPECT_TRUE(album(travel).thumbnails_not_written == 0);
  EXPECT_EQ(pages_missing(report), "");
  EXPECT_EQ(log.find("相册浏览页不完整"), std::string::npos);
}

TEST_F(BackupPages, OnlyRegularPhotoFilesAreLinkedAndEveryTileIdIsUnique) {
  TAMBERLO_SKIP_WITHOUT_SYMBOLIC_LINKS();
  // Hand-edited: the first number given twice.
  travel = write_album(owner, {"旅行20",
                               "旅行 & 风景",
                               {{1, "1_x.jpg", ""}, {1, "2_y.jpg", ""}, {3, "3_z.jpg", ""}}});
  report = make_backup_pages(owner);
  // The third photo, whose thumbnails are there, becomes a symlink to the first.
  fs::remove(travel / "3_z.jpg");
  fs::create_symlink("1_x.jpg", travel / "3_z.jpg");
  report = make_backup_pages(owner);
  const std::string html = file_text(travel / "index.html");
  EXPECT_EQ(attribute_values(html, "<a class=\"photo\"", "href"),
            (std::vector<std::string>{"1_x.jpg", "2_y.jpg"}));
  EXPECT_EQ(attribute_values(html, "<a class=\"photo\"", "id"),
            (std::vector<std::string>{"photo-1", "photo-1-2"}));
  EXPECT_NE(html.find("第 3 张的文件已不在"), std::string::npos);
}

TEST_F(BackupPages, PagesThatCannotBeWrittenMakeThemNotWhole) {
  // Something that is no file where the travel album's page goes.
  fs::create_directory(travel / "index.html");
  report = make_backup_pages(owner);
  EXPECT_EQ(album(travel).state, AlbumPagesState::not_written);
  EXPECT_FALSE(report.all_written());
  const std::string missing = gbk_to_utf8(pages_missing(report));
  EXPECT_EQ(missing, "相册浏览页不完整，未能写入：1个相册的浏览页");
  EXPECT_NE(log_of(report).find("index.html 无法写入"), std::string::npos) << log_of(report);

  // A folder without album data, or an album.json that is broken, is no failure of the pages.
  fs::remove(travel / "index.html");
  report = make_backup_pages(owner);
  EXPECT_TRUE(report.all_written());
}

TEST_F(BackupPages, StopRequestEndsTheRunBeforeAnythingMoreIsWritten) {
  const std::atomic<bool> stop{true};
  report = make_backup_pages(owner, &stop);
  EXPECT_TRUE(report.stopped);
  EXPECT_FALSE(report.complete());
  EXPECT_FALSE(fs::exists(owner / "index.html"));
  EXPECT_FALSE(fs::exists(family / "index.html"));
  EXPECT_FALSE(fs::exists(family / ".thumbnails"));
}

TEST_F(BackupPages, TwoPageMakersAtOnceTakeTurns) {
  // Two runs of the same owner folder (two terminals, the window and a terminal) each write
  // every page and thumbnail; neither may find the other's temporary file in its way.
  for (int round = 0; round < 3; ++round) {
    for (const fs::path& album : {family, travel}) {
      fs::remove_all(album / ".thumbnails");
      fs::remove(album / "index.html");
    }
    fs::remove(owner / "index.html");
    PagesReport first, second;
    std::thread other([&] { second = make_backup_pages(owner); });
    first = make_backup_pages(owner);
    other.join();
    for (const PagesReport* made : {&first, &second}) {
      EXPECT_TRUE(made->all_written()) << log_of(*made);
      EXPECT_EQ(log_of(*made).find("无法写入"), std::string::npos) << log_of(*made);
    }
  }
}

// The service's words for a photo are its caption and alt text (escaped); a photo the service
// no longer names keeps its tile, marked.
TEST_F(BackupPages, DescriptionsAndPhotosTheServiceDropped) {
  test::FixturePhoto described{1, "1_a.jpg", ""};
  described.description = "海边 <b>\"日落\"</b>";
  test::FixturePhoto dropped{2, "2_b.jpg", ""};
  dropped.last_seen = "2026-12-01T08:00:00Z";
  // The service renumbered its photos since: the dropped one kept its old number.
  const fs::path sea = write_album(owner, {"海边3", "海边", {described, dropped, {2, "2_c.jpg", ""}}});
  report = make_backup_pages(owner);
  ASSERT_EQ(album(sea).state, AlbumPagesState::written) << album(sea).problem.bytes;
  EXPECT_EQ(album(sea).photos_shown, 3);
  const std::string html = file_text(sea / "index.html");
  const std::string escaped = "海边 &lt;b&gt;&quot;日落&quot;&lt;/b&gt;";
  EXPECT_EQ(attribute_values(html, "<a class=\"photo\"", "data-caption"),
            (std::vector<std::string>{escaped, "第 2 张"}));
  EXPECT_EQ(attribute_values(html, "<img", "alt"),
            (std::vector<std::string>{escaped, "第 2 张", "第 2 张"}));
  // Marked, and no id given twice.
  EXPECT_EQ(attribute_values(html, "<a class=\"photo gone\"", "id"),
            std::vector<std::string>{"photo-gone-2"});
  EXPECT_NE(html.find("服务上已删除"), std::string::npos);
  EXPECT_NE(html.find("最后见于 2026-12-01 08:00 UTC"), std::string::npos);
}

// The owner page lists the albums as the service does (owner.json), those it no longer lists
// after them, marked, each with when it was last backed up and what that changed.
TEST_F(BackupPages, OwnerPageFollowsTheServicesOrder) {
  const fs::path many = sandbox / "many";
  for (const char* folder : {"相册1", "相册10", "相册2"}) write_album(many, {folder, folder, {{1, "1_a.jpg", ""}}});
  write_text(many / "owner.json", R"({"format": 1, "owner": "many", "albums": [
    {"album_id": "3", "folder": "相册1", "place": 1, "missing_since": "2026-12-13T08:00:00Z"},
    {"album_id": "1", "folder": "相册2", "place": 2, "last_changes": {"photos_added": 1}},
    {"album_id": "2", "folder": "相册10", "place": 3}
  ]})");
  report = make_backup_pages(many);
  ASSERT_TRUE(report.owner_page_written);
  const std::string html = file_text(many / "index.html");
  EXPECT_EQ(attribute_values(html, "<a class=\"album\"", "href"),
            (std::vector<std::string>{"%E7%9B%B8%E5%86%8C2/index.html", "%E7%9B%B8%E5%86%8C10/index.html",
                                      "%E7%9B%B8%E5%86%8C1/index.html"}));
  const std::size_t missing = html.find("服务上已删除");
  ASSERT_NE(missing, std::string::npos);
  EXPECT_GT(missing, html.find("%E7%9B%B8%E5%86%8C10/index.html"));
  EXPECT_NE(html.find("最后备份于 2026-12-13 08:00 UTC：新保存 1 张照片"), std::string::npos) << html;
}

TEST_F(BackupPages, OwnerFolderThatIsNotThereIsTold) {
  report = make_backup_pages(sandbox / "nobody");
  EXPECT_FALSE(report.complete());
  EXPECT_FALSE(report.owner_page_written);
  EXPECT_EQ(report.problems.size(), 1u);
}

}  // namespace
}  // namespace tamberlo::pages
