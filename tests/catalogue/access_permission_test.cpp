// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/access_permission.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue_service.h"
#include "support/sample_service_environment.h"

// Access to a withheld album against the sample service: the user's access is gained with the
// requests the browser would make, then the service is asked again.
namespace tamberlo {
namespace {

constexpr const char* kFamilyAddress = "s1.ph.126.net/photo/abc/data/1002.js";

class AlbumAccess : public ::testing::Test {
 protected:
  void SetUp() override { catalogue_test::reset_service(); }
};

TEST_F(AlbumAccess, GrantedOnceTheUserUnlockedTheAlbumInTheBrowser) {
  EXPECT_EQ(request_album_access("1002"), "") << "still withheld";
  catalogue_test::unlock_album("abc", "1002", "1234");
  EXPECT_EQ(request_album_access("1002"), kFamilyAddress);
}

TEST_F(AlbumAccess, ALoginOpensTheAlbumsThatNeedOne) {
  EXPECT_EQ(request_album_access("1003"), "");
  catalogue_test::log_in();
  EXPECT_EQ(request_album_access("1003"), "s1.ph.126.net/photo/abc/data/1003.js");
}

TEST_F(AlbumAccess, NoAlbumIdAsksNothing) {
  EXPECT_EQ(request_album_access(""), "");
  EXPECT_TRUE(test::sample_service().received().empty());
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
