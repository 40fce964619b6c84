// SPDX-License-Identifier: GPL-3.0-or-later
// Several albums downloaded at the same time against the sample service: the files, the pace
// each album keeps, how many photos are fetched at once, and pause, resume, cancel and failure
// acting on every album.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/pacing.h"
#include "download/download_batch.h"
#include "download_service_fixture.h"
#include "http/cookie_store.h"
#include "http/cookie_text.h"
#include "http/http_client.h"
#include "support/test_http_client.h"
#include "text/encoding.h"
#include "text/text.h"

namespace tamberlo {
namespace {

using namespace std::chrono_literals;
using testing::album;
using testing::file_bytes;
using testing::files_below;

constexpr int kPhotoSize = 20000;

class ParallelBatch : public testing::DownloadServiceTest {
 protected:
  // Five albums of 2 to 5 photos, all chosen.
  void start_five_albums() {
    sample::Owner owner{"many", {}};
    const char* names[] = {"春游", "秋游", "家人", "同学", "旅行"};
    for (int i = 0; i < 5; ++i) {
      owner.albums.push_back(album(std::to_string(401 + i), names[i], 2 + i % 4, kPhotoSize));
    }
    start({owner});
    choose_albums("many");
  }

  // The batch with the real pauses, ended early only by the gate.
  DownloadReport run_paced_batch() {
    GatePacing real_pauses(gate);
    DownloadContext paced{observer, test::http_client(), gate, real_pauses};
    return download_batch(plan, paced);
  }

  // Every photo of the fixture saved whole in its album's folder, and nothing else on disk.
  void expect_every_album_complete() {
    std::vector<std::string> expected;
    for (const sample::Album& listed : service->fixture().owners.front().albums) {
      const std::string folder =
          "many/" + listed.name_utf8 + std::to_string(listed.photos.size()) + "/";
      for (std::size_t j = 1; j <= listed.photos.size(); ++j) {
        expected.push_back(folder + std::to_string(j) + "_");
      }
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> found = files_below(save.path());
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      // "many/春游2/1_" + suffix + ".jpg": the suffix is drawn at the moment the photo is saved.
      EXPECT_TRUE(found[i].starts_with(expected[i]) && found[i].ends_with(".jpg")) << found[i];
      EXPECT_EQ(file_bytes(save.path() / found[i]).size(), std::size_t(kPhotoSize)) << found[i];
    }
  }

  // The photos of each album, numbered as in its album data, in the order they were started.
  std::map<int, std::vector<std::string>> photo_events_by_album() const {
    std::map<int, std::vector<std::string>> by_album;
    for (int number = 1; number <= static_cast<int>(plan.albums.size()); ++number) {
      by_album[number] = observer.events_of(number);
    }
    return by_album;
  }
};

TEST_F(ParallelBatch, ThreeAtOnceSaveEveryAlbumWholeKeepingEachAlbumsPace) {
  start_five_albums();
  plan.options.albums_at_once = 3;
  // Each answer comes late, as over a real connection, so the albums overlap.
  service->faults().answer_delay_ms = 30;

  const DownloadReport report = run_paced_batch();

  EXPECT_TRUE(report.complete()) << observer.log_utf8();
  EXPECT_EQ(report.albums_downloaded, 5);
  EXPECT_EQ(report.photos_saved, 2 + 3 + 4 + 5 + 2);
  expect_every_album_complete();
  // Never more than three at once, and more than one: the albums did overlap.
  EXPECT_LE(service->most_photo_transfers_at_once(), 3);
  EXPECT_GE(service->most_photo_transfers_at_once(), 2);
  EXPECT_EQ(observer.most_events_at_once(), 1) << "the events reach the front end one at a time";

  // Within an album, no photo is asked for sooner than 100 ms after the answer before it. The
  // service notes an answer's end once its last write has returned, which on a busy machine can
  // be a few milliseconds after the download had the bytes and began its pause.
  constexpr auto kNotingLate = 10ms;
  std::map<std::string, std::vector<sample::PhotoTransfer>> by_album;
  for (const sample::PhotoTransfer& transfer : service->photo_transfers()) {
    by_album[transfer.path.substr(0, transfer.path.rfind('/'))].push_back(transfer);
  }
  ASSERT_EQ(by_album.size(), 5u);
  for (const auto& [folder, transfers] : by_album) {
    for (std::size_t i = 1; i < transfers.size(); ++i) {
      EXPECT_GE(transfers[i].began - transfers[i - 1].ended, 100ms - kNotingLate)
          << folder << " photo " << i + 1;
    }
  }

  // Each album's events in their own order, whatever came between them.
  for (int number = 1; number <= 5; ++number) {
    const std::vector<std::string> events = observer.events_of(number);
    const int photos = 2 + (number - 1) % 4;
    ASSERT_EQ(static_cast<int>(events.size()), 3 + 2 * photos) << number;
    EXPECT_TRUE(events.front().starts_with("album_started " + std::to_string(number) + " "));
    EXPECT_EQ(events[1], "photos_found " + std::to_string(photos));
    for (int j = 1; j <= photos; ++j) {
      EXPECT_EQ(events[static_cast<std::size_t>(2 * j)], "photo_started " + std::to_string(j));
      EXPECT_TRUE(events[static_cast<std::size_t>(2 * j + 1)].starts_with(
          "photo_saved " + std::to_string(j) + " " + std::to_string(j) + "_"));
    }
    EXPECT_TRUE(events.back().starts_with("album_finished "));
  }
  const std::vector<std::string> all = observer.events();
  EXPECT_EQ(all.front(), "batch_started 5");
  EXPECT_EQ(all.back(), "batch_finished saved 16 failed 0");
}

TEST_F(ParallelBatch, OneAtATimeAsksInTheSameOrderAsEver) {
  start_five_albums();
  plan.options.albums_at_once = 1;
  service->clear_received();

  ASSERT_TRUE(run_batch().complete());

  // Album data, then its photos one by one, album after album, in the plan's order.
  std::vector<std::string> expected;
  for (const sample::Album& listed : service->fixture().owners.front().albums) {
    expected.push_back(service->hosts().script + "/photo/many/data/" + listed.id + ".js");
    for (std::size_t j = 1; j <= listed.photos.size(); ++j) {
      expected.push_back(service->hosts().primary_image +
                         testing::photo_path_of(listed.id, static_cast<int>(j)));
    }
  }
  std::vector<std::string> asked;
  for (const sample::ReceivedRequest& request : service->received()) {
    // The primary image host is asked with two slashes in front of the path.
    const std::size_t first = std::min(request.path.find_first_not_of('/'), request.path.size());
    asked.push_back(request.host + "/" + request.path.substr(first));
  }
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(service->most_photo_transfers_at_once(), 1);
}

TEST_F(ParallelBatch, PhotoLinesNameTheirAlbumAndStayWhole) {
  sample::Owner owner{"many", {}};
  for (int i = 0; i < 3; ++i) {
    sample::Album listed = album(std::to_string(411 + i), "相册" + std::to_string(i + 1), 3);
    // The second photo's entry would send the request elsewhere: it fails with a line.
    listed.photos[1].entry = "2@127.0.0.1:9/x.jpg";
    owner.albums.push_back(listed);
  }
  start({owner});
  choose_albums("many");

  for (const int at_once : {1, 3}) {
    SCOPED_TRACE(at_once);
    plan.options.albums_at_once = at_once;
    testing::RecordingDownloadObserver heard;
    DownloadContext own{heard, test::http_client(), gate, pacing};
    const DownloadReport report = download_batch(plan, own);
    EXPECT_EQ(report.photos_failed, 3);
    const std::vector<Text> lines = split_text(heard.log_text(), "\r\n");
    std::multiset<std::string> photo_lines;
    for (const Text& line : lines) {
      const std::string shown = gbk_to_utf8(line);
      if (shown.find("张照片") != std::string::npos && !shown.starts_with("---")) {
        photo_lines.insert(shown);
      }
    }
    if (at_once == 1) {
      EXPECT_EQ(photo_lines, (std::multiset<std::string>{"第2张照片下载失败：照片地址无效",
                                                         "第2张照片下载失败：照片地址无效",
                                                         "第2张照片下载失败：照片地址无效"}));
    } else {
      EXPECT_EQ(photo_lines, (std::multiset<std::string>{"相册《相册1》第2张照片下载失败：照片地址无效",
                                                         "相册《相册2》第2张照片下载失败：照片地址无效",
                                                         "相册《相册3》第2张照片下载失败：照片地址无效"}));
    }
    // Whole lines: every album's opening and closing line stands on a line of its own.
    for (int i = 1; i <= 3; ++i) {
      const std::string name = "相册" + std::to_string(i);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), utf8_to_gbk("准备下载相册《" + name + "》")),
                1);
      EXPECT_EQ(std::count(lines.begin(), lines.end(),
                           utf8_to_gbk("---相册《" + name + "3》下载结束，1张照片失败")),
                1);
    }
  }
}

TEST_F(ParallelBatch, PauseHoldsEveryAlbumAndResumeGoesOnWithEachOnesNextPhoto) {
  start_five_albums();
  plan.options.albums_at_once = 3;
  // Photos that take a while, so a pause catches transfers in flight.
  service->faults().photo_chunk_delay_ms = 15;
  auto running_albums = [&] {
    int running = 0;
    for (const auto& [number, events] : photo_events_by_album()) {
      if (!events.empty() && !events.back().starts_with("album_finished")) ++running;
    }
    return running;
  };
  auto photos_saved = [&] {
    const std::vector<std::string> events = observer.events();
    return std::count_if(events.begin(), events.end(),
                         [](const std::string& line) { return line.starts_with("photo_saved"); });
  };
  std::thread batch([&] { run_paced_batch(); });
  // Paused once three albums are under way and a few photos are saved.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((running_albums() < 3 || photos_saved() < 3) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_EQ(running_albums(), 3);
  gate.pause();
  // What was in flight settles: a transfer stands still at the gate, a pause ends at it.
  std::this_thread::sleep_for(400ms);
  const std::size_t requests_at_pause = service->received().size();
  const std::vector<std::string> files_at_pause = files_below(save.path());
  const std::vector<std::string> events_at_pause = observer.events();
  std::this_thread::sleep_for(800ms);
  EXPECT_EQ(service->received().size(), requests_at_pause) << "no album asks for anything";
  EXPECT_EQ(files_below(save.path()), files_at_pause);
  EXPECT_EQ(observer.events(), events_at_pause);
  EXPECT_EQ(running_albums(), 3);

  gate.resume();
  batch.join();

  expect_every_album_complete();
  EXPECT_EQ(observer.count("batch_finished saved 16 failed 0"), 1);
  // Each photo was asked for once: none skipped, none repeated by the pause.
  std::map<std::string, int> asked;
  for (const std::string& photo : photo_requests()) ++asked[photo];
  EXPECT_EQ(asked.size(), 16u);
  for (const auto& [photo, times] : asked) EXPECT_EQ(times, 1) << photo;
}

TEST_F(ParallelBatch, AFailedAlbumDoesNotStopTheOthers) {
  start_five_albums();
  plan.options.albums_at_once = 3;
  // A file stands where the second album's folder belongs.
  std::filesystem::create_directories(save.path() / "many");
  { std::ofstream(save.path() / "many" / "秋游3") << "not a folder"; }

  const DownloadReport report = run_batch();

  EXPECT_EQ(report.albums_failed, 1);
  EXPECT_EQ(report.photos_saved, 2 + 4 + 5 + 2);
  ASSERT_EQ(report.albums.size(), 5u);
  EXPECT_TRUE(report.albums[1].failed());
  for (const std::size_t other : {0u, 2u, 3u, 4u}) EXPECT_FALSE(report.albums[other].failed());
  const std::vector<std::string> found = files_below(save.path());
  EXPECT_EQ(found.size(), 1u + 13u) << "the file in the way, and every other album's photos";
  // The batch went on to its end, and says that it did not save everything.
  EXPECT_NE(observer.log_utf8().find("-------下载结束，未能全部保存--------\r\n\r\n"
                                     "共保存照片13张，失败0张，1个相册未能下载；有失败的相册：《秋游》"),
            std::string::npos)
      << observer.log_utf8();
}

TEST_F(ParallelBatch, CancelStopsEveryAlbumAndLeavesOnlyWholePhotos) {
  start_five_albums();
  plan.options.albums_at_once = 3;
  service->faults().photo_chunk_delay_ms = 15;
  // Cancelled at a photo saved once three albums are under way: photos of the others are in
  // flight then.
  std::size_t events_at_cancel = 0;
  observer.on_event([&](const std::string& line) {
    if (events_at_cancel == 0 && line.starts_with("photo_saved") &&
        observer.count("album_started 3 家人") == 1) {
      events_at_cancel = observer.events().size();
      gate.cancel();
    }
  });

  const auto started = std::chrono::steady_clock::now();
  const DownloadReport report = run_paced_batch();

  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(observer.count("batch_finished saved 0 failed 0"), 0);
  EXPECT_EQ(observer.log_utf8().find("全部下载完毕"), std::string::npos);
  const std::vector<std::string> found = files_below(save.path());
  EXPECT_LT(found.size(), 16u);
  for (const std::string& name : found) {
    EXPECT_TRUE(name.ends_with(".jpg")) << name;
    const std::string bytes = file_bytes(save.path() / name);
    EXPECT_EQ(bytes.size(), std::size_t(kPhotoSize)) << name;
    EXPECT_TRUE(bytes.ends_with("\xFF\xD9")) << name;
  }
  ASSERT_GT(events_at_cancel, 0u);
  const std::vector<std::string> events = observer.events();
  for (std::size_t at = events_at_cancel; at < events.size(); ++at) {
    EXPECT_FALSE(events[at].starts_with("album_started")) << "no album starts after a cancel";
  }
}

TEST_F(ParallelBatch, AlbumsSavingIntoOneFolderTakeTurns) {
  // "春游" and "春 游" of 3 photos both save into "春游3"; "秋游" has a folder of its own.
  start({sample::Owner{"many",
                       {album("421", "春游", 3, kPhotoSize), album("422", "春 游", 3, kPhotoSize),
                        album("423", "秋游", 3, kPhotoSize)}}});
  choose_albums("many");
  plan.options.albums_at_once = 3;
  service->faults().answer_delay_ms = 30;

  ASSERT_TRUE(run_paced_batch().complete()) << observer.log_utf8();

  std::map<std::string, std::pair<std::chrono::steady_clock::time_point,
                                  std::chrono::steady_clock::time_point>> spans;
  for (const sample::PhotoTransfer& transfer : service->photo_transfers()) {
    const std::string id = transfer.path.substr(7, 3);  // "/photo/421/1.jpg"
    auto [found, first] = spans.try_emplace(id, transfer.began, transfer.ended);
    if (!first) found->second.second = transfer.ended;
  }
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_TRUE(spans["421"].second <= spans["422"].first || spans["422"].second <= spans["421"].first)
      << "one album of the shared folder after the other";
  EXPECT_LT(spans["423"].first, std::max(spans["421"].first, spans["422"].first))
      << "the album with its own folder did not wait";
  EXPECT_EQ(files_below(save.path() / "many" / "春游3").size(), 6u);
  EXPECT_EQ(files_below(save.path() / "many" / "秋游3").size(), 3u);
}

TEST_F(ParallelBatch, EveryAnswersCookiesAreKeptWhenAlbumsRunAtOnce) {
  start_five_albums();
  plan.options.albums_at_once = 3;
  process_cookie_store().set_browser_cookie_text("login=1");
  service->faults().photo_new_cookies = 1;  // cookie "pile<k>" from the k-th photo answer

  ASSERT_TRUE(run_batch().complete());

  std::set<std::string> kept;
  for (const Text& cookie : split_text(process_cookie_store().browser_cookie_text(), "; ")) {
    kept.insert(cookie_name(cookie));
  }
  EXPECT_TRUE(kept.contains("login"));
  for (int k = 1; k <= 16; ++k) EXPECT_TRUE(kept.contains("pile" + std::to_string(k))) << k;
}

}  // namespace
}  // namespace tamberlo
