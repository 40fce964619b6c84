// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/album_list_retrieval.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue_service.h"
#include "http/http_client.h"
#include "http/transfer_gate.h"
#include "support/recording_observers.h"
#include "support/sample_service_environment.h"
#include "support/test_http_client.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

using testing::InstantPacing;
using testing::RecordingAlbumListObserver;

constexpr const char* kAbcInput = "http://photo.163.com/abc/#m=0&p=1";

struct ExpectedAlbum {
  std::string name;  // UTF-8
  std::string count;
  std::string id;
  std::string data_address;  // empty: withheld
};

const std::vector<ExpectedAlbum>& abc_albums() {
  static const std::vector<ExpectedAlbum> albums = {
      {"春游", "12", "1001", "s1.ph.126.net/photo/abc/data/1001.js"},
      {"家人 合影", "3", "1002", ""},
      {"同学聚会", "2", "1003", ""}};
  return albums;
}

void expect_albums(const std::vector<AlbumEntry>& got, const std::vector<ExpectedAlbum>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].serial, static_cast<int>(i + 1));
    EXPECT_EQ(gbk_to_utf8(got[i].name), want[i].name);
    EXPECT_EQ(got[i].listed_count, want[i].count);
    EXPECT_EQ(got[i].id, want[i].id);
    EXPECT_EQ(got[i].data_address, want[i].data_address);
    EXPECT_EQ(got[i].access,
              want[i].data_address.empty() ? AlbumAccess::needs_access : AlbumAccess::granted);
  }
}

class AlbumListRetrieval : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue_test::reset_service();
    request.owner_input = utf8_to_gbk(kAbcInput);
  }

  AlbumListResult retrieve(TransferGate* gate = nullptr) {
    return retrieve_album_list(request, observer, test::http_client(), pacing, gate);
  }

  std::vector<sample::ReceivedRequest> requests_to(const std::string& host) const {
    std::vector<sample::ReceivedRequest> found;
    for (const auto& received : test::sample_service().received()) {
      if (received.host == host) found.push_back(received);
    }
    return found;
  }

  AlbumListRequest request;
  RecordingAlbumListObserver observer;
  InstantPacing pacing;
};

TEST_F(AlbumListRetrieval, OwnerWithThreeAlbumsIsListedAtOnce) {
  const AlbumListResult result = retrieve();

  EXPECT_EQ(result.outcome, AlbumListOutcome::listed);
  EXPECT_EQ(result.owner_account, "abc");
  expect_albums(result.albums, abc_albums());
  expect_albums(observer.albums(), abc_albums());
  // The whole list is reported once, before the first album's log line.
  EXPECT_EQ(observer.lists(), 1);
  EXPECT_EQ(observer.log_before_list(), "");
  EXPECT_EQ(gbk_to_utf8(observer.log_text()),
            "获取相册《春游》---有12张照片\r\n"
            "获取相册《家人 合影》---有3张照片\r\n"
            "获取相册《同学聚会》---有2张照片\r\n"
            "-----获取完毕,共计3个\r\n\r\n");
  // A second after the home page; no request follows a row, so a row takes no pause.
  EXPECT_EQ(pacing.waits(), (std::vector<int>{1000}));

  // The home page and the list came through the proxy; nothing else was asked for.
  const auto web = requests_to("photo.163.com");
  ASSERT_EQ(web.size(), 1u);
  EXPECT_EQ(web[0].path, "/abc/");
  EXPECT_NE(web[0].header("User-Agent").find("Mozilla/5.0 (Windows NT 5.1)"), std::string::npos);
  const auto scripts = requests_to("s1.ph.126.net");
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].path, "/photo/abc/albumlist.js");
  EXPECT_TRUE(requests_to("img.ph.126.net").empty()) << "covers are the front end's";
}

TEST_F(AlbumListRetrieval, EveryAlbumCarriesItsCoverAddressWithoutAskingForIt) {
  const AlbumListResult result = retrieve();

  ASSERT_EQ(result.albums.size(), 3u);
  EXPECT_EQ(result.albums[0].cover_address, "http://img.ph.126.net/cover/abc/1001.jpg");
  EXPECT_EQ(result.albums[2].cover_address, "http://img.ph.126.net/cover/abc/1003.jpg");
  EXPECT_TRUE(requests_to("img.ph.126.net").empty());
  EXPECT_TRUE(requests_to("img.bimg.126.net").empty());
}

TEST_F(AlbumListRetrieval, ALargeOwnerTakesNoPauseAfterItsList) {
  request.owner_input = "http://photo.163.com/many/";
  const AlbumListResult result = retrieve();

  ASSERT_EQ(result.albums.size(), 500u);
  EXPECT_EQ(result.albums[499].serial, 500);
  EXPECT_EQ(gbk_to_utf8(result.albums[499].name), "相册500");
  EXPECT_EQ(observer.lists(), 1);
  EXPECT_EQ(pacing.waits(), (std::vector<int>{1000}));
  // Every album line is logged, then the total.
  const std::string log = gbk_to_utf8(observer.log_text());
  EXPECT_TRUE(log.starts_with("获取相册《相册1》---有3张照片\r\n")) << log.substr(0, 80);
  EXPECT_TRUE(log.ends_with("获取相册《相册500》---有3张照片\r\n-----获取完毕,共计500个\r\n\r\n"));
  EXPECT_EQ(requests_to("photo.163.com").size() + requests_to("s1.ph.126.net").size(), 2u);
}

TEST_F(AlbumListRetrieval, OwnListAsksForWithheldAlbumsAfterOpeningTheirPages) {
  // The user has unlocked 家人 合影 in the browser but is not logged in for 同学聚会.
  catalogue_test::unlock_album("abc", "1002", "1234");
  request.own_albums = true;
  const AlbumListResult result = retrieve();

  std::vector<ExpectedAlbum> expected = abc_albums();
  expected[1].data_address = "s1.ph.126.net/photo/abc/data/1002.js";
  expect_albums(result.albums, expected);
  EXPECT_EQ(observer.pages_opened(),
            (std::vector<std::string>{"http://photo.163.com/abc/#m=1&aid=1002&p=1",
                                      "http://photo.163.com/abc/#m=1&aid=1003&p=1"}));
  const std::string log = gbk_to_utf8(observer.log_text());
  EXPECT_NE(log.find("获取相册《家人 合影》---有3张照片\r\n相册《家人 合影》已取得访问权限\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("获取相册《同学聚会》---有2张照片\r\n相册《同学聚会》仍未取得访问权限\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("126.net"), std::string::npos) << "no internal address in the log";
  // The whole list came before any probe; each probe's request keeps its pause.
  EXPECT_EQ(observer.lists(), 1);
  EXPECT_EQ(observer.log_before_list(), "");
  EXPECT_EQ(pacing.waits(), (std::vector<int>{1000, 100, 100}));

  // The open album is never asked for; the withheld ones in the catalogue form.
  std::vector<std::string> calls;
  for (const auto& received : requests_to("photo.163.com")) {
    if (received.path.ends_with(".dwr")) calls.push_back(received.target);
  }
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].find("/photo/qelvannu/"), std::string::npos);
  EXPECT_NE(calls[0].find("c0-param0=number%3A1002&"), std::string::npos);
  EXPECT_NE(calls[1].find("c0-param0=number%3A1003&"), std::string::npos);
}

TEST_F(AlbumListRetrieval, AnOwnerWithoutAlbumsGivesAnEmptyList) {
  request.owner_input = "http://photo.163.com/newcomer";
  const AlbumListResult result = retrieve();

  EXPECT_EQ(result.outcome, AlbumListOutcome::listed);
  EXPECT_FALSE(result.failed());
  EXPECT_EQ(result.owner_account, "newcomer");
  EXPECT_TRUE(result.albums.empty());
  EXPECT_EQ(gbk_to_utf8(observer.log_text()), "-----获取完毕,共计0个\r\n\r\n");
}

// A line break the service let into a name keeps the album in the list, shown on one line; an
// entry no album can be read from is told, and the list is not whole.
TEST_F(AlbumListRetrieval, ALineBreakInANameKeepsTheAlbumAndAnUnreadableEntryIsTold) {
  test::sample_service().faults().album_name_line_break = 2;
  test::sample_service().faults().album_entry_unreadable = 3;
  const AlbumListResult result = retrieve();
  catalogue_test::reset_service();

  EXPECT_EQ(result.outcome, AlbumListOutcome::listed);
  expect_albums(result.albums, {{"春游", "12", "1001", "s1.ph.126.net/photo/abc/data/1001.js"},
                                {"家人? 合影", "3", "1002", ""}});
  EXPECT_EQ(result.unreadable_entries, 1);
  EXPECT_FALSE(result.whole());
  EXPECT_EQ(gbk_to_utf8(observer.log_text()),
            "获取相册《春游》---有12张照片\r\n"
            "获取相册《家人? 合影》---有3张照片\r\n"
            "相册列表中有1个相册的记录无法读取，这些相册未能列出\r\n"
            "-----获取完毕,共计2个\r\n\r\n");
}

// A list that could not be had is no list of nothing: each is told with its reason, and the
// log names it instead of a total.
struct NoListCase {
  const char* title;
  const char* input;
  std::function<void(sample::Faults&)> fault;
  bool unreachable;  // the proxy is a port nothing listens on
  AlbumListOutcome outcome;
  const char* message_start;  // UTF-8
  bool asks_for_the_list;
};

void PrintTo(const NoListCase& c, std::ostream* out) { *out << c.title; }

class NoAlbumList : public AlbumListRetrieval, public ::testing::WithParamInterface<NoListCase> {};

TEST_P(NoAlbumList, IsToldApartFromAnOwnerWithoutAlbums) {
  const NoListCase& c = GetParam();
  request.owner_input = c.input;
  if (c.fault) c.fault(test::sample_service().faults());
  // Nothing listens on the discard port of the loopback address.
  if (c.unreachable) test::http_client().set_proxy("http://127.0.0.1:9");
  const AlbumListResult result = retrieve();
  const bool asked_for_the_list = !requests_to("s1.ph.126.net").empty();
  catalogue_test::reset_service();

  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_TRUE(result.failed());
  EXPECT_TRUE(result.albums.empty());
  const std::string message = gbk_to_utf8(result.message);
  EXPECT_TRUE(message.starts_with(c.message_start)) << message;
  EXPECT_EQ(gbk_to_utf8(observer.log_text()), "-----" + message + "\r\n\r\n");
  EXPECT_EQ(observer.albums().size(), 0u);
  EXPECT_EQ(asked_for_the_list, c.asks_for_the_list);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NoAlbumList,
    ::testing::Values(
        NoListCase{"no_home_page_of_that_name", "http://photo.163.com/nobody", {}, false,
                   AlbumListOutcome::no_such_owner, "没有找到用户nobody的相册主页", false},
        NoListCase{"home_page_404", "http://photo.163.com/abc",
                   [](sample::Faults& f) { f.home_page_status = 404; }, false,
                   AlbumListOutcome::no_such_owner, "没有找到用户abc的相册主页", false},
        NoListCase{"home_page_500", "http://photo.163.com/abc",
                   [](sample::Faults& f) { f.home_page_status = 500; }, false,
                   AlbumListOutcome::not_fetched, "相册列表获取失败：服务器返回 500", false},
        NoListCase{"album_list_not_a_list", "http://photo.163.com/abc",
                   [](sample::Faults& f) { f.album_list_not_a_list = true; }, false,
                   AlbumListOutcome::not_a_list, "相册列表获取失败：服务器的应答不是相册列表",
                   true},
        NoListCase{"service_unreachable", "http://photo.163.com/abc", {}, true,
                   AlbumListOutcome::not_fetched, "相册列表获取失败：无应答（", false}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(AlbumListRetrieval, InputWithoutAnAcceptedFormAsksNothing) {
  struct Case {
    const char* input_utf8;
    const char* message_utf8;
  };
  for (const Case& c : {Case{"abc", "你输入的格式不正确：abc"},
                        Case{"  春游者  ", "你输入的格式不正确：春游者"},
                        Case{" \u3000 ", "你输入的格式不正确："}}) {
    RecordingAlbumListObserver refused;
    request.owner_input = utf8_to_gbk(c.input_utf8);
    const AlbumListResult result =
        retrieve_album_list(request, refused, test::http_client(), pacing);

    EXPECT_EQ(result.outcome, AlbumListOutcome::bad_input) << c.input_utf8;
    EXPECT_EQ(gbk_to_utf8(result.message), c.message_utf8);
    EXPECT_TRUE(result.owner_account.empty());
    // The reason, and no total of a list never asked for.
    EXPECT_EQ(gbk_to_utf8(refused.log_text()), std::string("-----") + c.message_utf8 + "\r\n\r\n");
  }
  EXPECT_TRUE(test::sample_service().received().empty());
}

TEST_F(AlbumListRetrieval, CancelledPauseStopsWithoutAnotherReport) {
  // Cancelled in the pause before the second probe: only the first is asked for and logged.
  request.own_albums = true;
  pacing.cancel_at(3);
  const AlbumListResult result = retrieve();

  EXPECT_EQ(result.outcome, AlbumListOutcome::cancelled);
  EXPECT_EQ(observer.lists(), 1);
  const std::string log = gbk_to_utf8(observer.log_text());
  EXPECT_NE(log.find("相册《家人 合影》仍未取得访问权限"), std::string::npos) << log;
  EXPECT_EQ(log.find("同学聚会》仍未"), std::string::npos) << log;
  EXPECT_EQ(log.find("获取完毕"), std::string::npos) << log;
}

TEST_F(AlbumListRetrieval, CancelledGateBreaksOffTheRequests) {
  // The answers are held back, so only a request that is broken off can come back empty.
  test::sample_service().faults().answer_delay_ms = 300;
  TransferGate gate;
  gate.cancel();
  const AlbumListResult result = retrieve(&gate);

  EXPECT_EQ(result.outcome, AlbumListOutcome::cancelled);
  EXPECT_TRUE(requests_to("s1.ph.126.net").empty());
  EXPECT_TRUE(observer.albums().empty());
}

}  // namespace
}  // namespace tamberlo
