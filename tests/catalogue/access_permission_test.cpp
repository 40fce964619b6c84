// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/access_permission.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue_service.h"
#include "http/http_client.h"
#include "support/sample_service_environment.h"
#include "support/test_http_client.h"
#include "text/encoding.h"

// Access to a withheld album against the sample service: the user's access is gained with the
// requests the browser would make, then the service is asked again.
namespace tamberlo {
namespace {

constexpr const char* kFamilyAddress = "s1.ph.126.net/photo/abc/data/1002.js";

std::string reason_of(const AccessAnswer& answer) { return gbk_to_utf8(answer.reason); }

class AlbumAccess : public ::testing::Test {
 protected:
  void SetUp() override { catalogue_test::reset_service(); }
};

TEST_F(AlbumAccess, GrantedOnceTheUserUnlockedTheAlbumInTheBrowser) {
  const AccessAnswer withheld = request_album_access(test::http_client(), "1002");
  EXPECT_EQ(withheld.data_address, "");
  EXPECT_FALSE(withheld.granted());
  EXPECT_EQ(reason_of(withheld), "服务器仍未开放这个相册");
  catalogue_test::unlock_album("abc", "1002", "1234");
  const AccessAnswer granted = request_album_access(test::http_client(), "1002");
  EXPECT_EQ(granted.data_address, kFamilyAddress);
  EXPECT_TRUE(granted.granted());
  EXPECT_EQ(granted.reason, "");
}

TEST_F(AlbumAccess, ALoginOpensTheAlbumsThatNeedOne) {
  EXPECT_EQ(request_album_access(test::http_client(), "1003").data_address, "");
  catalogue_test::log_in();
  EXPECT_EQ(request_album_access(test::http_client(), "1003").data_address,
            "s1.ph.126.net/photo/abc/data/1003.js");
}

TEST_F(AlbumAccess, NoAlbumIdAsksNothing) {
  const AccessAnswer answer = request_album_access(test::http_client(), "");
  EXPECT_EQ(answer.data_address, "");
  EXPECT_EQ(reason_of(answer), "地址里没有相册编号");
  EXPECT_TRUE(test::sample_service().received().empty());
}

// A request that got no usable answer says why, not only that the album stays closed; the
// album was unlocked, so only the failure keeps it closed.
TEST_F(AlbumAccess, AnAnswerThatCouldNotBeReadSaysWhy) {
  struct Case {
    const char* title;
    int status;        // the service's status for the call (0: as usual)
    bool unreachable;  // nothing answers at all
    const char* reason_start;
  };
  for (const Case& c :
       {Case{"error status", 500, false, "服务器返回 500"},
        Case{"not found", 404, false, "服务器返回 404"}, Case{"no answer", 0, true, "无应答（"}}) {
    catalogue_test::reset_service();
    catalogue_test::unlock_album("abc", "1002", "1234");
    test::sample_service().faults().album_call_status = c.status;
    // Nothing listens on the discard port of the loopback address.
    if (c.unreachable) test::http_client().set_proxy("http://127.0.0.1:9");
    const AccessAnswer answer = request_album_access(test::http_client(), "1002");
    catalogue_test::reset_service();

    EXPECT_EQ(answer.data_address, "") << c.title;
    EXPECT_TRUE(reason_of(answer).starts_with(c.reason_start))
        << c.title << ": " << reason_of(answer);
  }
}

TEST(AlbumPageAddress, NamesTheAlbumBetweenAidAndTheNextParameter) {
  struct Case {
    const char* address;
    const char* id;
  };
  for (const Case& c : {Case{"http://photo.163.com/abc/#m=1&aid=1002&p=1", "1002"},
                        Case{"http://photo.163.com/abc/#m=0&p=1", ""},
                        Case{"http://photo.163.com/abc/#m=1&aid=77", ""},
                        Case{"", ""}}) {
    EXPECT_EQ(album_id_in_page_address(c.address), c.id) << c.address;
  }
}

}  // namespace
}  // namespace tamberlo
