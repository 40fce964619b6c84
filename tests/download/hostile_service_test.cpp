// SPDX-License-Identifier: GPL-3.0-or-later
// A hostile or broken image host: nothing but whole pictures reaches the disk, every failed
// photo is logged with its reason, and the user's login cookies never leave the service's hosts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "download/album_download.h"
#include "download_service_fixture.h"
#include "http/http_client.h"
#include "support/shared_http_client.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

using namespace std::chrono_literals;
using testing::album;
using testing::file_bytes;
using testing::files_below;

class HostileService : public testing::DownloadServiceTest {
 protected:
  void TearDown() override {
    test::set_body_limit(test::http_client(), kDefaultBodyLimit);
    test::set_transfer_limits(test::http_client(), TransferLimits{});
  }
  std::string log_utf8() const { return observer.log_utf8(); }
  // Hosts the service received requests for, other than the service's own.
  std::vector<std::string> foreign_hosts() const {
    const sample::Hosts& hosts = service->hosts();
    std::vector<std::string> foreign;
    for (const sample::ReceivedRequest& request : service->received()) {
      const std::string& host = request.host;
      if (host != hosts.web && host != hosts.script && host != hosts.cover &&
          host != hosts.alternate_cover && host != hosts.primary_image &&
          host != hosts.alternate_image) {
        foreign.push_back(host);
      }
    }
    return foreign;
  }
};

struct BrokenPhotoCase {
  const char* name;
  std::function<void(sample::Faults&)> break_service;
  int photo_size;
  int expected_saved;
  std::string expected_log;  // a line the log must hold
};

void PrintTo(const BrokenPhotoCase& c, std::ostream* out) { *out << c.name; }

class BrokenPhotos : public HostileService,
                     public ::testing::WithParamInterface<BrokenPhotoCase> {};

TEST_P(BrokenPhotos, OnlyWholePicturesAreSavedAndEachFailureIsNamed) {
  const BrokenPhotoCase& c = GetParam();
  start({sample::Owner{"spring", {album("101", "春游", 1, c.photo_size)}}});
  choose_albums("spring");
  c.break_service(service->faults());

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_saved, c.expected_saved);
  EXPECT_EQ(result.photos_failed, 1 - c.expected_saved);
  const std::vector<std::string> files = files_below(save.path());
  ASSERT_EQ(static_cast<int>(files.size()), c.expected_saved);
  if (c.expected_saved == 1) {
    const std::string photo = file_bytes(save.path() / files.front());
    EXPECT_EQ(photo.substr(photo.size() - 2), "\xFF\xD9") << "a whole JPEG";
  }
  EXPECT_NE(log_utf8().find(c.expected_log), std::string::npos) << log_utf8();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BrokenPhotos,
    ::testing::Values(BrokenPhotoCase{"html_page_with_200",
                                      [](sample::Faults& f) { f.photo_as_html = true; }, 0, 0,
                                      "第1张照片下载失败：不是图片\r\n"},
                      BrokenPhotoCase{"cut_without_length_every_time",
                                      [](sample::Faults& f) { f.photo_cuts_unsized = 3; }, 20000, 0,
                                      "第1张照片下载失败：内容不完整\r\n"},
                      BrokenPhotoCase{"cut_without_length_once_then_whole",
                                      [](sample::Faults& f) { f.photo_cuts_unsized = 1; }, 20000, 1,
                                      "---完成相册《春游1》下载"},
                      BrokenPhotoCase{"endless_body",
                                      [](sample::Faults& f) {
                                        test::set_body_limit(test::http_client(),
                                                             std::size_t{1} << 20);
                                        f.photo_endless = true;
                                      },
                                      0, 0, "第1张照片下载失败：无应答（应答过大）\r\n"},
                      BrokenPhotoCase{"trickling_body",
                                      [](sample::Faults& f) {
                                        TransferLimits limits;
                                        limits.low_speed_bytes = 40000;
                                        limits.low_speed_window = 300ms;
                                        test::set_transfer_limits(test::http_client(), limits);
                                        f.photo_chunk_delay_ms = 200;  // 4 KB every 200 ms
                                      },
                                      200000, 0, "第1张照片下载失败：无应答（速度过慢）\r\n"}),
    [](const ::testing::TestParamInfo<BrokenPhotoCase>& info) { return info.param.name; });

#ifdef __linux__
// The most memory the process has held since the mark was last reset, in bytes.
std::uint64_t peak_memory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// Starts the peak over from what the process holds now.
bool reset_peak_memory() {
  return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
}
#endif

// Eight albums at once, each photo an endless body that starts as a JPEG: every photo goes to
// its temporary file as it comes and fails at the size limit, so memory does not grow with the
// bodies (held whole, eight of them would take eight limits); each failure is told, the batch
// goes on to every album, and nothing of the bodies stays on the disk.
TEST_F(HostileService, EndlessBodiesOfEightAlbumsAtOnceHoldNoBodyInMemoryAndEachIsTold) {
#ifndef __linux__
  GTEST_SKIP() << "peak memory is read from /proc";
#else
  constexpr int kAlbums = 8;
  constexpr std::size_t kLimit = std::size_t{16} << 20;
  std::vector<sample::Album> albums;
  for (int n = 1; n <= kAlbums; ++n)
    albums.push_back(album(std::to_string(200 + n), "无尽" + std::to_string(n), 1));
  start({sample::Owner{"endless", albums}});
  choose_albums("endless");
  plan.options.albums_at_once = kAlbums;
  test::set_body_limit(test::http_client(), kLimit);
  service->faults().photo_endless = true;
  ASSERT_TRUE(reset_peak_memory());
  const std::uint64_t before = peak_memory();

  const DownloadReport result = run_batch();

  const std::uint64_t growth = peak_memory() - before;
  EXPECT_LT(growth, kLimit * kAlbums / 2) << "peak memory grew by " << (growth >> 20) << " MiB";
  EXPECT_EQ(result.photos_failed, kAlbums);
  EXPECT_EQ(result.photos_saved, 0);
  std::size_t told = 0;
  const std::string log = log_utf8();
  for (std::size_t at = 0;
       (at = log.find("张照片下载失败：无应答（应答过大）", at)) != std::string::npos; ++at) {
    ++told;
  }
  EXPECT_EQ(told, static_cast<std::size_t>(kAlbums)) << log;
  EXPECT_EQ(files_below(save.path()), std::vector<std::string>{});
#endif
}

TEST_F(HostileService, PhotoPathsThatCouldNameAnotherHostAreNeverRequested) {
  const std::vector<std::string> hostile_entries = {
      "2@127.0.0.1:9/x.jpg",       // user information: the host would be 127.0.0.1
      "2.evil.example/x.jpg",      // no "/": joined to the alternate host it names another
      "2/x\\@evil.example/y.jpg",  // a backslash some parsers read as a slash
      "2/x\x01.jpg",               // a control character
  };
  sample::Album mixed = album("101", "春游", 1 + static_cast<int>(hostile_entries.size()));
  for (std::size_t i = 0; i < hostile_entries.size(); ++i) {
    mixed.photos[i + 1].entry = hostile_entries[i];
  }
  start({sample::Owner{"spring", {mixed}}});
  choose_albums("spring");
  service->faults().primary_image_404 = true;  // every photo also asks the alternate host
  test::cookie_store().set_browser_cookie_text("NTES_SESS=secret");

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_saved, 1);
  EXPECT_EQ(result.photos_failed, 4);
  EXPECT_EQ(files_below(save.path()).size(), 1u);
  for (int number = 2; number <= 5; ++number) {
    const std::string line = "第" + std::to_string(number) + "张照片下载失败：照片地址无效\r\n";
    EXPECT_NE(log_utf8().find(line), std::string::npos) << line << log_utf8();
  }
  EXPECT_EQ(foreign_hosts(), std::vector<std::string>{});
  EXPECT_EQ(photo_requests().size(), 2u) << "the good photo on both hosts, nothing else";
}

TEST_F(HostileService, ARedirectAwayFromTheImageHostCarriesNoLoginCookie) {
  start({sample::Owner{"spring", {album("101", "春游", 1)}}});
  choose_albums("spring");
  test::cookie_store().set_browser_cookie_text("NTES_SESS=secret");
  service->faults().photo_redirect_away = true;

  const AlbumReport result = download_first_album();

  EXPECT_EQ(result.photos_saved, 0);
  bool image_host_had_cookie = false;
  int foreign_requests = 0;
  for (const sample::ReceivedRequest& request : service->received()) {
    if (request.host == service->hosts().primary_image) {
      image_host_had_cookie =
          request.header("Cookie").find("NTES_SESS=secret") != std::string::npos;
    }
    if (request.host == "elsewhere.example") {
      ++foreign_requests;
      EXPECT_EQ(request.header("Cookie"), "") << "the login went to " << request.host;
    }
  }
  EXPECT_TRUE(image_host_had_cookie) << "the service's own host still gets the login";
  EXPECT_GE(foreign_requests, 1) << "the redirect was followed";
  EXPECT_TRUE(files_below(save.path()).empty());
}

}  // namespace
}  // namespace tamberlo
