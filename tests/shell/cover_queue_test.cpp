// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/covers/cover_queue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/pacing.h"
#include "catalogue/service_hosts.h"
#include "http/transfer_gate.h"
#include "sample-service/sample_service.h"
#include "shell/covers/cover_cache.h"
#include "shell/covers/cover_picture.h"
#include "shell/window_test_support.h"
#include "support/recording_observers.h"
#include "support/sandbox.h"
#include "support/shared_http_client.h"

namespace tamberlo {
namespace {

using std::chrono::milliseconds;

constexpr int kAlbums = 12;

std::string cover_path(int row) { return "/cover/many/" + std::to_string(500001 + row) + ".jpg"; }

std::vector<Text> cover_addresses(int albums) {
  std::vector<Text> addresses;
  for (int row = 0; row < albums; ++row)
    addresses.push_back("http://img.ph.126.net" + cover_path(row));
  return addresses;
}

// The owner "many" on the sample service, and the cover requests it saw.
class CoverQueueTest : public ::testing::Test {
 protected:
  std::vector<sample::ReceivedRequest> cover_requests() {
    std::vector<sample::ReceivedRequest> found;
    for (const auto& received : service->received()) {
      if (received.path.starts_with("/cover/")) found.push_back(received);
    }
    return found;
  }
  std::vector<std::string> cover_paths() {
    std::vector<std::string> paths;
    for (const auto& received : cover_requests()) paths.push_back(received.path);
    return paths;
  }
  // Runs the queue to its end, recording the rows delivered.
  std::vector<int> run(CoverQueue& queue, Pacing& pacing, TransferGate* gate = nullptr,
                       const std::function<void(int row)>& on_delivery = {}) {
    std::vector<int> delivered;
    queue.run(test::http_client(), ServiceHosts{}, pacing, gate,
              [&](int row, const QByteArray& thumbnail) {
                EXPECT_EQ(QImage::fromData(thumbnail).size(), QSize(100, 100)) << row;
                delivered.push_back(row);
                if (on_delivery) on_delivery(row);
              });
    return delivered;
  }

  test::ServiceForTest service{sample::Fixture::large_owner(kAlbums)};
  test::Sandbox scratch;
};

std::vector<int> rows_in_order(std::initializer_list<int> first, int albums) {
  std::vector<int> rows(first);
  for (int row = 0; row < albums; ++row) {
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
  }
  return rows;
}

TEST_F(CoverQueueTest, CoversAreAskedForOneAtATimeAtLeastAPauseApart) {
  // The host answers slowly: a request in flight is never joined by the next one.
  service->faults().answer_delay_ms = 30;
  TransferGate gate;
  GatePacing pacing(gate);
  CoverQueue queue(cover_addresses(kAlbums), nullptr);
  const std::vector<int> delivered = run(queue, pacing, &gate);

  EXPECT_EQ(delivered, rows_in_order({}, kAlbums));
  const auto requests = cover_requests();
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(kAlbums));
  for (std::size_t at = 1; at < requests.size(); ++at) {
    SCOPED_TRACE(at);
    EXPECT_EQ(requests[at].path, cover_path(static_cast<int>(at)));
    // The pause follows the answer: the previous answer's delay and the pause lie between.
    EXPECT_GE(requests[at].arrived - requests[at - 1].arrived, milliseconds(100 + 30));
    EXPECT_EQ(requests[at].header("Cookie"), "");  // covers carry no cookies
  }
}

TEST_F(CoverQueueTest, RowsInViewComeFirstAndScrollingMovesThemToTheFront) {
  testing::InstantPacing pacing;
  CoverQueue queue(cover_addresses(kAlbums), nullptr);
  queue.put_in_front(8, 9);  // the list opens scrolled to rows 8 and 9
  // The user scrolls to rows 4 to 6 once row 0 has come; row 5 is asked for only once.
  const std::vector<int> delivered = run(queue, pacing, nullptr, [&](int row) {
    if (row == 0) queue.put_in_front(4, 6);
  });

  EXPECT_EQ(delivered, (std::vector<int>{8, 9, 0, 4, 5, 6, 1, 2, 3, 7, 10, 11}));
  EXPECT_EQ(cover_paths().size(), static_cast<std::size_t>(kAlbums));
  // A pause before every request but the first.
  EXPECT_EQ(pacing.waits().size(), static_cast<std::size_t>(kAlbums - 1));
}

TEST_F(CoverQueueTest, ACoverMissingOnTheCoverHostComesFromTheAlternateAndABadOneIsSkipped) {
  service->faults().cover_404 = true;
  testing::InstantPacing pacing;
  std::vector<Text> addresses = cover_addresses(3);
  addresses[1].clear();  // the list names no usable cover
  CoverQueue queue(addresses, nullptr);
  EXPECT_EQ(run(queue, pacing), (std::vector<int>{0, 2}));

  std::vector<std::string> alternate;
  for (const auto& received : cover_requests()) {
    if (received.host == "img.bimg.126.net") alternate.push_back(received.path);
  }
  EXPECT_EQ(alternate, (std::vector<std::string>{cover_path(0), cover_path(2)}));

  // An answer that is no picture leaves its row without a cover.
  service->faults().cover_404 = false;
  service->faults().photo_as_html = true;
  CoverQueue html(cover_addresses(2), nullptr);
  EXPECT_TRUE(run(html, pacing).empty());
}

TEST_F(CoverQueueTest, ACancelledGateStopsTheQueue) {
  testing::InstantPacing pacing;
  TransferGate gate;
  CoverQueue queue(cover_addresses(kAlbums), nullptr);
  const std::vector<int> delivered = run(queue, pacing, &gate, [&](int row) {
    if (row == 2) gate.cancel();  // another owner's list is fetched
  });

  EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(cover_paths().size(), 3u);
}

TEST_F(CoverQueueTest, ASecondQueueTakesItsCoversFromTheCacheWithoutARequest) {
  const QString folder = QString::fromStdString((scratch / "covers").string());
  testing::InstantPacing pacing;
  {
    CoverQueue first(cover_addresses(kAlbums), std::make_shared<CoverCache>(folder));
    EXPECT_EQ(run(first, pacing).size(), static_cast<std::size_t>(kAlbums));
  }
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), kAlbums);
  service->clear_received();

  // As after a restart: a new cache over the same folder.
  CoverQueue second(cover_addresses(kAlbums), std::make_shared<CoverCache>(folder));
  EXPECT_EQ(run(second, pacing), rows_in_order({}, kAlbums));
  EXPECT_TRUE(cover_paths().empty());
  EXPECT_EQ(pacing.waits().size(), static_cast<std::size_t>(kAlbums - 1))
      << "covers from the cache take no pause";
}

TEST_F(CoverQueueTest, TheCacheKeepsToItsCapDroppingTheCoversUsedLongestAgo) {
  const QString folder = QString::fromStdString((scratch / "covers").string());
  const QByteArray thumbnail(1000, 'x');
  CoverCache cache(folder, 3500);
  // Apart by more than the file system's clock step, so that their times tell them apart.
  const auto later = [] { std::this_thread::sleep_for(milliseconds(20)); };
  cache.keep("http://a/1.jpg", thumbnail);
  later();
  cache.keep("http://a/2.jpg", thumbnail);
  later();
  cache.keep("http://a/3.jpg", thumbnail);
  later();
  // 1.jpg is used again, so 2.jpg is now the one used longest ago.
  ASSERT_TRUE(cache.find("http://a/1.jpg").has_value());
  later();
  cache.keep("http://a/4.jpg", thumbnail);  // over the cap: trimmed to 90 % of it

  EXPECT_TRUE(cache.find("http://a/1.jpg").has_value());
  EXPECT_FALSE(cache.find("http://a/2.jpg").has_value());
  EXPECT_TRUE(cache.find("http://a/4.jpg").has_value());
  qint64 bytes = 0;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) bytes += file.size();
  EXPECT_LE(bytes, 3500);

  // Nothing is kept where no folder can be made, and nothing breaks.
  scratch.write_file("file", "x");
  CoverCache blocked(QString::fromStdString((scratch / "file" / "covers").string()));
  blocked.keep("http://a/1.jpg", thumbnail);
  EXPECT_FALSE(blocked.find("http://a/1.jpg").has_value());
}

}  // namespace
}  // namespace tamberlo
