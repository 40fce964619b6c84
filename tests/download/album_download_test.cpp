// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/album_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "download_service_fixture.h"
#include "support/shared_http_client.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

using testing::album;
using testing::file_bytes;
using testing::files_below;
using testing::photo_path_of;

// Built on DownloadServiceTest, whose start, choose_albums, service faults, pacing record, gate,
// save folder and observer the tests here use directly.
class AlbumDownload : public testing::DownloadServiceTest {
 protected:
  // The observer's log in UTF-8, so tests compare it with UTF-8 literals.
  std::string log_utf8() const { return observer.log_utf8(); }
};

// Pauses whose answer the test decides.
class DecidingPacing final : public Pacing {
 public:
  // Lets a test stop the download from inside a pause: go_on_ is asked at each wait, and a false
  // answer ends the run, as CancelledDownload expects.
  explicit DecidingPacing(std::function<bool()> go_on) : go_on_(std::move(go_on)) {}
  bool wait(std::chrono::milliseconds) override { return go_on_(); }

 private:
  std::function<bool()> go_on_;
};

// failures is how many album-data answers the service spoils, and dropped chooses a broken
// connection over an empty answer. expected_waits counts 2000 ms pauses, and expected_photos
// counts the files that should land.
struct DataFailureCase {
  int failures;
  bool dropped;
  int expected_waits;
  int expected_photos;
};

void PrintTo(const DataFailureCase& c, std::ostream* out) {
  *out << c.failures << (c.dropped ? " dropped" : " empty") << " answers";
}

class AlbumDataAttempts : public AlbumDownload,
                          public ::testing::WithParamInterface<DataFailureCase> {};

// Each failed album-data attempt is followed by a 2000 ms pause, and there are at most ten
// attempts. 9 failures cost 9 pauses before the tenth attempt gets the data. 10 or more stop after
// the tenth, so 12 or 20 failures still give at most 10 pauses and no photos.
TEST_P(AlbumDataAttempts, WaitTwoSecondsAfterEachFailedAttemptUpToTen) {
  const DataFailureCase& c = GetParam();
  start({sample::Owner{"spring", {album("101", "春游", 2)}}});
  choose_albums("spring");
  service->faults().album_data_failure_drops = c.dropped;
  service->faults().album_data_failures = c.failures;

  const AlbumReport result = download_first_album();

  if (c.dropped) {
    // The request layer may try a dropped connection once more by itself, so one attempt can
    // use up two of the service's failures.
    EXPECT_GE(pacing.count(2000), 1);
    EXPECT_LE(pacing.count(2000), c.expected_waits);
  } else {
    EXPECT_EQ(pacing.count(2000), c.expected_waits);
  }
  EXPECT_EQ(result.photos_saved, c.expected_photos);
  EXPECT_EQ(result.data_found, c.expected_photos > 0);
  EXPECT_EQ(static_cast<int>(files_below(save.path()).size()), c.expected_photos);
  // The failure line names the album by its listed name, while the closing line uses the folder
  // name, which has the photo count appended (春游2).
  const bool failure_logged =
      log_utf8().find("未能取得相册《春游》的照片列表（已尝试10次）\r\n") != std::string::npos;
  EXPECT_EQ(failure_logged, c.expected_photos == 0);
  // The closing line says which way it went.
  EXPECT_NE(log_utf8().find(c.expected_photos > 0 ? "---完成相册《春游2》下载\r\n\r\n"
                                                  : "---相册《春游2》下载失败\r\n\r\n"),
            std::string::npos)
      << log_utf8();
}

// 0, 5 and 9 failures each end with both photos saved, and 10 is the first count that uses up
// every attempt. Dropped cases are checked against a range because of the retry noted in the test.
INSTANTIATE_TEST_SUITE_P(
    Faults, AlbumDataAttempts,
    ::testing::Values(DataFailureCase{0, false, 0, 2}, DataFailureCase{5, false, 5, 2},
                      DataFailureCase{5, true, 5, 2}, DataFailureCase{9, false, 9, 2},
                      DataFailureCase{10, false, 10, 0}, DataFailureCase{12, false, 10, 0},
                      DataFailureCase{20, true, 10, 0}));

// A placeholder album-data answer leads to a second data request whose query carries album id 201
// as c0-param0. The photos then come from that answer with no 2000 ms pause.
TEST_F(AlbumDownload, APlaceholderAnswerTakesTheRemoteCallToTheRealData) {
  auto placeholder = album("201", "占位", 2);
  placeholder.placeholder = true;
  start({sample::Owner{"spring", {placeholder}}});
  choose_albums("spring");

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_saved, 2);
  EXPECT_EQ(pacing.count(2000), 0);
  bool asked_download_form = false;
  // Matching both the path prefix and the encoded parameter keeps a request for another album or
  // method from counting.
  for (const auto& request : service->received()) {
    if (request.path.find("/photo/mop4481/dwr/call/plaincall/AlbumBean.getAlbumData.dwr") == 0 &&
        request.target.find("c0-param0=string%3A201&") != std::string::npos) {
      asked_download_form = true;
    }
  }
  EXPECT_TRUE(asked_download_form);
  EXPECT_EQ(files_below(save.path()),
            (std::vector<std::string>{"spring/占位2/1_1.jpg", "spring/占位2/2_2.jpg"}));
}

// Cookie text set on the store after the albums are chosen must reach every later request. With
// the primary host refusing photos, two photos make 1 + 2 * 2 = 5 requests, so both image hosts
// are checked.
TEST_F(AlbumDownload, EveryRequestCarriesTheBrowserCookieText) {
  start({sample::Owner{"spring", {album("101", "春游", 2)}}});
  choose_albums("spring");
  service->clear_received();
  test::cookie_store().set_browser_cookie_text("NTES_SESS=from-the-browser; P_INFO=spring");
  service->faults().primary_image_404 = true;

  ASSERT_EQ(download_first_album().photos_saved, 2);

  const auto received = service->received();
  ASSERT_EQ(received.size(), 5u);  // the album data, then each photo at both hosts
  for (const auto& request : received) {
    EXPECT_NE(request.header("Cookie").find("NTES_SESS=from-the-browser"), std::string::npos)
        << request.host << request.path;
  }
}

// Each photo is asked of the primary image host first and, after a 404, of the alternate host. The
// saved bytes contain the alternate host's name, which shows the file came from the second answer.
TEST_F(AlbumDownload, A404OnThePrimaryHostIsFetchedFromTheAlternateHost) {
  start({sample::Owner{"spring", {album("101", "春游", 2)}}});
  choose_albums("spring");
  service->faults().primary_image_404 = true;

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_saved, 2);
  EXPECT_EQ(result.photos_failed, 0);
  EXPECT_EQ(photo_requests(), (std::vector<std::string>{
                                  "img.ph.126.net/" + photo_path_of("101", 1),
                                  "img1.ph.126.net" + photo_path_of("101", 1),
                                  "img.ph.126.net/" + photo_path_of("101", 2),
                                  "img1.ph.126.net" + photo_path_of("101", 2),
                              }));
  const std::string saved = file_bytes(album_folder("spring", "春游2") / "1_1.jpg");
  EXPECT_NE(saved.find("img1.ph.126.net"), std::string::npos);
}

// With both hosts answering 404, each photo gets three attempts of two requests, 2 * 3 * 2 = 12,
// with pauses of 500 and 1000 ms between attempts, once each per photo.
TEST_F(AlbumDownload, APhotoBothHostsRefuseIsRetriedLoggedAndCountedButNeverSaved) {
  start({sample::Owner{"spring", {album("101", "春游", 2)}}});
  choose_albums("spring");
  service->faults().primary_image_404 = true;
  service->faults().alternate_image_404 = true;

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_saved, 0);
  EXPECT_EQ(result.photos_failed, 2);
  // Three attempts at each photo, each at both hosts.
  EXPECT_EQ(photo_requests().size(), 12u);
  EXPECT_EQ(pacing.count(500), 2);
  EXPECT_EQ(pacing.count(1000), 2);
  EXPECT_NE(log_utf8().find("第1张照片下载失败：服务器返回 404\r\n"), std::string::npos);
  EXPECT_NE(log_utf8().find("第2张照片下载失败：服务器返回 404\r\n"), std::string::npos);
  // The folder is there, empty: no error page and no empty file stands in for a photo.
  EXPECT_TRUE(std::filesystem::is_directory(album_folder("spring", "春游2")));
  EXPECT_TRUE(files_below(save.path()).empty());
}

// The first photo's transfer is dropped once, giving one 500 ms pause and a refetch. The file must
// hold at least its 50000 bytes and end with the JPEG end marker FF D9, so no cut-off first answer
// was kept.
TEST_F(AlbumDownload, ADroppedPhotoIsFetchedAgainAndSavedWhole) {
  start({sample::Owner{"spring", {album("101", "春游", 2, 50000)}}});
  choose_albums("spring");
  service->faults().photo_drops = 1;

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_saved, 2);
  EXPECT_EQ(result.photos_failed, 0);
  EXPECT_EQ(pacing.count(500), 1);
  const std::string first = file_bytes(album_folder("spring", "春游2") / "1_1.jpg");
  EXPECT_GE(first.size(), 50000u);
  EXPECT_EQ(first.substr(first.size() - 2), "\xFF\xD9");
}

// A blank photo address at entry 3 fails only that photo, and no request is made for it. Photos
// keep their numbers 4 and 5, while the suffix after the underscore runs on without a gap, giving
// 4_3 and 5_4.
TEST_F(AlbumDownload, ABlankThirdEntryFailsThatPhotoAndTheScanGoesOn) {
  start({sample::Owner{"spring", {album("101", "春游", 5)}}});
  choose_albums("spring");
  service->faults().blank_photo_entry = 3;

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_listed, 5);
  EXPECT_EQ(result.photos_saved, 4);
  EXPECT_EQ(result.photos_failed, 1);
  EXPECT_EQ(photo_requests().size(), 4u);
  EXPECT_EQ(observer.count("photo_failed 3 相册数据中的照片地址为空"), 1);
  EXPECT_EQ(files_below(save.path()),
            (std::vector<std::string>{"spring/春游5/1_1.jpg", "spring/春游5/2_2.jpg",
                                      "spring/春游5/4_3.jpg", "spring/春游5/5_4.jpg"}));
}

// The data holds 3 photos though 2 are listed. photos_listed reports what the data held and the
// third is saved too, while the folder name keeps the listed count (春游2).
TEST_F(AlbumDownload, MorePhotosThanListedAreAllSaved) {
  auto more = album("101", "春游", 3);
  more.listed_count = 2;
  start({sample::Owner{"spring", {more}}});
  choose_albums("spring");

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_listed, 3);
  EXPECT_EQ(result.photos_saved, 3);
  EXPECT_EQ(observer.count("photo_started 3"), 1);
  EXPECT_EQ(files_below(save.path()),
            (std::vector<std::string>{"spring/春游2/1_1.jpg", "spring/春游2/2_2.jpg",
                                      "spring/春游2/3_3.jpg"}));
}

// An owner account of .. becomes _ in the folder path, so files land under save_root and not its
// parent.
TEST_F(AlbumDownload, AnUnsafeOwnerAccountStaysInsideTheSaveRoot) {
  start({sample::Owner{"spring", {album("101", "春游", 1)}}});
  choose_albums("spring");
  plan.save_root = save.path() / "inside";
  plan.owner_account = "..";

  ASSERT_EQ(download_first_album().photos_saved, 1);
  EXPECT_EQ(files_below(save.path()), std::vector<std::string>{"inside/_/春游1/1_1.jpg"});
}

// A plain file where the owner folder belongs makes folder creation fail. The log gives the album
// folder path, with its trailing separator, and then the reason. No photo is requested, and the
// album ends with the failure line only.
TEST_F(AlbumDownload, AFolderThatCannotBeMadeIsLoggedWithItsReason) {
  start({sample::Owner{"spring", {album("101", "春游", 2)}}});
  choose_albums("spring");
  std::ofstream(save.path() / "spring") << "a file where the owner folder belongs";

  const AlbumReport result = download_first_album();

  EXPECT_FALSE(result.folder_ready);
  EXPECT_TRUE(result.failed());
  EXPECT_EQ(result.photos_saved, 0);
  const std::string expected_start =
      "无法创建文件夹：" + (save.path() / "spring" / "春游2" / "").string() + "：";
  EXPECT_NE(log_utf8().find(expected_start), std::string::npos) << log_utf8();
  EXPECT_TRUE(photo_requests().empty());
  EXPECT_NE(log_utf8().find("---相册《春游2》下载失败\r\n\r\n"), std::string::npos) << log_utf8();
  EXPECT_EQ(log_utf8().find("---完成相册"), std::string::npos) << "a failed album is not done";
}

// Waits (bounded) until the service has been asked for the photo; the bound only keeps a
// broken build from hanging the run.
bool wait_for_request(const testing::DownloadServiceTest& test,
                      const std::function<std::vector<std::string>()>& requests,
                      const std::string& wanted) {
  (void)test;
  // 2000 checks 5 ms apart bound the wait at about ten seconds.
  for (int i = 0; i < 2000; ++i) {
    const auto seen = requests();
    if (std::find(seen.begin(), seen.end(), wanted) != seen.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Pausing the gate once photo 2 is requested must freeze events, files and requests. A first 300
// ms lets work already past the gate settle, and the next 600 ms must show no change. After
// resume, all four photos are saved once each, whole and with their own content.
TEST_F(AlbumDownload, PauseInTheMiddleOfAPhotoThenResumeSavesEveryPhotoOnce) {
  start({sample::Owner{"spring", {album("101", "春游", 4, 40000)}}});
  choose_albums("spring");
  // Slowing each chunk makes a photo take long enough for the pause to land during its transfer.
  service->faults().photo_chunk_delay_ms = 20;
  AlbumReport result;
  std::thread worker([&] { result = download_first_album(); });

  const auto requests = [this] { return photo_requests(); };
  ASSERT_TRUE(wait_for_request(*this, requests, "img.ph.126.net/" + photo_path_of("101", 2)));
  gate.pause();
  // Whatever was already past the gate settles; from then on nothing may move.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto events_paused = observer.events();
  const auto files_paused = files_below(save.path());
  const auto requests_paused = photo_requests();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(observer.events(), events_paused);
  EXPECT_EQ(files_below(save.path()), files_paused);
  EXPECT_EQ(photo_requests(), requests_paused);
  // Fewer than four files at the pause shows it came before the album ended.
  EXPECT_LT(files_paused.size(), 4u);

  gate.resume();
  worker.join();

  EXPECT_EQ(result.photos_saved, 4);
  EXPECT_EQ(result.photos_failed, 0);
  const auto files = files_below(save.path());
  ASSERT_EQ(files, (std::vector<std::string>{"spring/春游4/1_1.jpg", "spring/春游4/2_2.jpg",
                                             "spring/春游4/3_3.jpg", "spring/春游4/4_4.jpg"}));
  // Each file must hold its own photo's path and end with FF D9, so a transfer interrupted by the
  // pause was finished, not saved short.
  for (int number = 1; number <= 4; ++number) {
    const std::string bytes = file_bytes(save.path() / files[number - 1]);
    EXPECT_NE(bytes.find(photo_path_of("101", number)), std::string::npos) << number;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9") << number;
  }
  // One photo_started per photo shows no photo was begun a second time after resume.
  for (int number = 1; number <= 4; ++number) {
    EXPECT_EQ(observer.count("photo_started " + std::to_string(number)), 1);
  }
}

// The two ways a download is stopped: cancelling the gate, or a pacing wait that answers false.
enum class StopBy { gate, pause_refused };

void PrintTo(StopBy way, std::ostream* out) {
  *out << (way == StopBy::gate ? "gate cancelled" : "pause refused");
}

class CancelledDownload : public AlbumDownload, public ::testing::WithParamInterface<StopBy> {};

// Either way the stop comes during photo 2. Only photo 1 is left, whole, with no partial or
// temporary file beside it, and neither the finished log line nor album_finished is reported.
TEST_P(CancelledDownload, LeavesNoPartialOrTemporaryFile) {
  start({sample::Owner{"spring", {album("101", "春游", 4, 40000)}}});
  choose_albums("spring");
  service->faults().photo_chunk_delay_ms = 20;
  // The front end stops while photo 2 is being fetched: the pause after it reports that.
  DecidingPacing stopping([this] { return photo_requests().size() < 2; });
  DownloadContext stopping_context{observer, test::http_client(), gate, stopping};
  stopping_context.part_files = &part_files;
  // pause_refused runs with the stopping context. gate runs with the fixture's context and cancels
  // the gate from this thread once photo 2 has been requested.
  DownloadContext& used = GetParam() == StopBy::pause_refused ? stopping_context : context;
  AlbumReport result;
  std::thread worker([&] { result = download_album(plan.albums.at(0), 1, plan, used); });
  if (GetParam() == StopBy::gate) {
    const auto requests = [this] { return photo_requests(); };
    ASSERT_TRUE(wait_for_request(*this, requests, "img.ph.126.net/" + photo_path_of("101", 2)));
    gate.cancel();
  }
  worker.join();

  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.photos_saved, 1);
  EXPECT_EQ(files_below(save.path()), std::vector<std::string>{"spring/春游4/1_1.jpg"});
  const std::string first = file_bytes(album_folder("spring", "春游4") / "1_1.jpg");
  EXPECT_EQ(first.substr(first.size() - 2), "\xFF\xD9");
  // Nothing is told once the front end is going away.
  EXPECT_EQ(log_utf8().find("---完成相册"), std::string::npos);
  EXPECT_EQ(observer.count("album_finished 春游 saved 1 failed 0"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelledDownload,
                         ::testing::Values(StopBy::gate, StopBy::pause_refused));

}  // namespace
}  // namespace tamberlo
