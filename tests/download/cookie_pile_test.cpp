// SPDX-License-Identifier: GPL-3.0-or-later
// An image host that sets 200 cookies never seen before with every photo. Each photo request
// carries the cookie text merged from every answer so far, so without a limit it grows by 200
// cookies a photo until the requests fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "download_service_fixture.h"
#include "http/cookie_limits.h"
#include "http/cookie_text.h"
#include "text/encoding.h"
#include "text/text.h"

namespace tamberlo {
namespace {

using testing::album;
using testing::files_below;

class CookiePile : public testing::DownloadServiceTest {};

TEST_F(CookiePile, EveryPhotoRequestCarriesABoundedCookieTextAndEveryPhotoIsSaved) {
  const int new_cookies_per_photo = 60;
  // Enough photos for the pile to pass the limit well before the last one.
  const int photos = static_cast<int>(kMaxCookieTextItems) / new_cookies_per_photo + 5;
  start({sample::Owner{"pile", {album("301", "cookies", photos)}}});
  choose_albums("pile");
  test::cookie_store().set_browser_cookie_text("login=1");
  service->faults().photo_new_cookies = new_cookies_per_photo;

  const DownloadReport result = run_batch();

  EXPECT_EQ(result.photos_saved, photos) << observer.log_utf8();
  EXPECT_EQ(static_cast<int>(files_below(save.path()).size()), photos);
  std::vector<std::vector<Text>> sent;  // the cookies of each photo request, in order
  for (const sample::ReceivedRequest& request : service->received()) {
    if (request.host == service->hosts().primary_image) {
      EXPECT_LE(request.header("Cookie").size(), kMaxCookieHeaderBytes);
      sent.push_back(split_text(request.header("Cookie"), "; "));
    }
  }
  ASSERT_EQ(static_cast<int>(sent.size()), photos);
  for (std::size_t n = 0; n < sent.size(); ++n) {
    EXPECT_LE(sent[n].size(), kMaxCookieTextItems) << "photo request " << n + 1;
  }
  // The last request carries the newest cookies up to the limit: the login the browser gave
  // and the first answers' cookies have made way for the last answers'.
  // Cookie k is "pile<k>"; the answer to photo p set those from (p - 1) * 60 + 1 to p * 60.
  const std::vector<Text>& last = sent.back();
  ASSERT_EQ(last.size(), kMaxCookieTextItems);
  const int last_answer = photos - 1;
  const int oldest_kept_answer =
      last_answer - static_cast<int>(kMaxCookieTextItems) / new_cookies_per_photo + 1;
  EXPECT_EQ(cookie_name(last.front()),
            "pile" + std::to_string((last_answer - 1) * new_cookies_per_photo + 1));
  EXPECT_EQ(cookie_name(last.back()),
            "pile" + std::to_string(oldest_kept_answer * new_cookies_per_photo));
  EXPECT_EQ(std::find(last.begin(), last.end(), "login=1"), last.end());
  EXPECT_EQ(split_text(test::cookie_store().browser_cookie_text(), "; ").size(),
            kMaxCookieTextItems);
}

}  // namespace
}  // namespace tamberlo
