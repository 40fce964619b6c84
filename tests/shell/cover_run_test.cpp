// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "shell/window/album_list_view.h"
#include "shell/window_test_support.h"
#include "support/sandbox.h"

// "有封面图" in the window against the sample service: the list comes first, the covers behind
// it, paced, remembered between fetches, and never in the way of the rest of the window.
namespace tamberlo::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr int kAlbums = 30;
const QString kMany = QStringLiteral("http://photo.163.com/many/");

sample::Fixture demo_and_many() {
  sample::Fixture fixture = sample::Fixture::demo();
  fixture.owners.push_back(std::move(sample::Fixture::large_owner(kAlbums).owners.front()));
  return fixture;
}

class CoverRunTest : public ::testing::Test {
 protected:
  CoverRunTest() : window(options()), messages(window) {
    window.show();
    window.set_page(MainWindow::kCataloguePage);
    window.catalogue_page().with_covers->setChecked(true);
    // The first cover's row count: the list must be whole by then.
    QObject::connect(&albums(), &AlbumListModel::dataChanged,
                     [this](const QModelIndex& from, const QModelIndex&) {
                       if (from.column() == AlbumListModel::kCover && rows_at_first_cover < 0) {
                         rows_at_first_cover = albums().rowCount();
                       }
                     });
  }
  ~CoverRunTest() override { window.stop_tasks(); }

  MainWindow::Options options() {
    MainWindow::Options result = window_options();
    result.program_folder = QString::fromStdString((sandbox / "program").string());
    result.cover_cache_folder = QString::fromStdString((sandbox / "covers").string());
    return result;
  }
  AlbumListModel& albums() { return window.album_list().albums(); }
  int covers_shown() {
    int shown = 0;
    for (int row = 0; row < albums().rowCount(); ++row) shown += albums().has_cover(row) ? 1 : 0;
    return shown;
  }
  bool wait_for_every_cover() {
    return QTest::qWaitFor([&] { return covers_shown() == albums().rowCount(); }, 30000);
  }
  // Cover requests whose path starts so, in arrival order.
  std::vector<sample::ReceivedRequest> cover_requests(const std::string& start = "/cover/") {
    std::vector<sample::ReceivedRequest> found;
    for (const auto& received : service->received()) {
      if (received.path.starts_with(start)) found.push_back(received);
    }
    return found;
  }
  void expect_paced(const std::vector<sample::ReceivedRequest>& requests) {
    for (std::size_t at = 1; at < requests.size(); ++at) {
      EXPECT_GE(requests[at].arrived - requests[at - 1].arrived, milliseconds(100))
          << requests[at].path;
    }
  }

  Sandbox sandbox;
  ServiceForTest service{demo_and_many()};
  MainWindow window;
  RecordedMessages messages;
  int rows_at_first_cover = -1;
};

TEST_F(CoverRunTest, TheWholeListComesFirstThenPacedCoversThenTheCacheServesASecondFetch) {
  ASSERT_TRUE(fetch_albums(window, kMany));
  ASSERT_TRUE(wait_for_every_cover());

  EXPECT_EQ(rows_at_first_cover, kAlbums);
  const auto requests = cover_requests();
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(kAlbums));
  EXPECT_EQ(requests.front().path, "/cover/many/500001.jpg");  // the rows in view, top first
  EXPECT_EQ(requests.back().path, "/cover/many/500030.jpg");
  expect_paced(requests);
  // The home page, the album list, then the covers.
  const auto received = service->received();
  ASSERT_GE(received.size(), 3u);
  EXPECT_EQ(received[0].path, "/many/");
  EXPECT_EQ(received[1].path, "/photo/many/albumlist.js");

  // The same owner again: every cover from the cache, none asked for.
  service->clear_received();
  rows_at_first_cover = -1;
  ASSERT_TRUE(fetch_albums(window, kMany));
  ASSERT_TRUE(wait_for_every_cover());
  EXPECT_EQ(rows_at_first_cover, kAlbums);
  EXPECT_TRUE(cover_requests().empty());
}

TEST_F(CoverRunTest, ScrollingBringsTheRowsInViewToTheFrontOfTheQueue) {
  ASSERT_TRUE(fetch_albums(window, kMany));
  window.album_list().scrollToBottom();
  ASSERT_TRUE(QTest::qWaitFor([&] { return albums().has_cover(kAlbums - 1); }, 20000));

  // The last row came long before the rows in the middle, which wait their turn.
  EXPECT_FALSE(albums().has_cover(kAlbums / 2));
  const auto requests = cover_requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_LT(requests.size(), static_cast<std::size_t>(kAlbums / 2));
}

TEST_F(CoverRunTest, AnotherOwnersListStopsTheOldCovers) {
  ASSERT_TRUE(fetch_albums(window, kMany));
  ASSERT_TRUE(QTest::qWaitFor([&] { return covers_shown() > 0; }, 10000));

  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  const Clock::time_point demo_listed = Clock::now();
  ASSERT_TRUE(wait_for_every_cover());
  EXPECT_EQ(albums().rowCount(), 7);

  const auto old_covers = cover_requests("/cover/many/");
  EXPECT_LT(old_covers.size(), static_cast<std::size_t>(kAlbums));
  for (const auto& request : old_covers) {
    EXPECT_LT(request.arrived, demo_listed) << request.path << " asked for after the new list";
  }
  EXPECT_EQ(cover_requests("/cover/demo/").size(), 7u);
  // Even across the two queues, one cover request at a time and paced.
  expect_paced(cover_requests());
}

TEST_F(CoverRunTest, ADownloadStartedWhileCoversLoadDoesNotWaitForThem) {
  ASSERT_TRUE(fetch_albums(window, kMany));
  for (int row = 1; row < albums().rowCount(); ++row) albums().set_ticked(row, false);
  window.catalogue_page().save_location->setText(
      QString::fromStdString((sandbox / "saved").string()));
  QTest::mouseClick(window.catalogue_page().download, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 30000));
  const int covers_when_saved = covers_shown();
  ASSERT_TRUE(wait_for_every_cover());

  EXPECT_EQ(messages.texts(),
            QStringList{QString::fromUtf8("全部下载完毕\r\n共保存照片3张，失败0张")});
  // The album's three photos were all fetched while covers were still to come.
  EXPECT_LT(covers_when_saved, kAlbums);
  const auto photos = service->photo_transfers();
  ASSERT_EQ(photos.size(), 3u);
  const auto covers = cover_requests();
  EXPECT_LT(photos.back().began, covers.back().arrived);
  // Each photo keeps its own pause, as a download alone does, and the covers keep theirs.
  for (std::size_t at = 1; at < photos.size(); ++at) {
    EXPECT_GE(photos[at].began - photos[at - 1].began, milliseconds(100));
  }
  expect_paced(covers);
}

}  // namespace
}  // namespace tamberlo::test
