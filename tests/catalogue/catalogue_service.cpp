// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue_service.h"

#include <string>
#include <utility>

#include "http/cookie_store.h"
#include "http/http_client.h"
#include "support/sample_service_environment.h"
#include "support/shared_http_client.h"

namespace tamberlo::catalogue_test {

// Builds the albums the sample service serves; each album gets only a photo count, its photos left
// default-constructed.
sample::Fixture catalogue_fixture() {
  using Access = sample::Album::Access;
  auto album = [](std::string id, std::string name, int photos, Access access,
                  std::string password) {
    sample::Album result;
    result.id = std::move(id);
    result.name_utf8 = std::move(name);
    result.photos.resize(photos);
    result.access = access;
    result.password = std::move(password);
    return result;
  };
  sample::Fixture fixture;
  fixture.owners.push_back({"abc",
                            {album("1001", "春游", 12, Access::open, ""),
                             album("1002", "家人 合影", 3, Access::password, "1234"),
                             album("1003", "同学聚会", 2, Access::login, "")}});
  fixture.owners.push_back({"solo", {album("3001", "独照", 1, Access::open, "")}});
  fixture.owners.push_back({"newcomer", {}});
  // Only the first owner of sample::Fixture::large_owner(500) is taken, moved in as the fourth
  // owner.
  fixture.owners.push_back(std::move(sample::Fixture::large_owner(500).owners.front()));
  return fixture;
}

// The proxy is set before the service is reset, so any request made after this call goes to the
// reset sample service with no cookies left over.
void reset_service() {
  test::http_client().set_proxy(test::sample_service().proxy_url());
  test::reset_sample_service();
  test::cookie_store().clear();
}

void unlock_album(std::string_view account, std::string_view album_id, std::string_view password) {
  // The photo.163.com address reaches the sample service through the proxy that reset_service
  // sets, so this must run after it.
  test::post_form("http://photo.163.com/" + std::string(account) + "/unlock",
                  "aid=" + std::string(album_id) + "&password=" + std::string(password));
}

// The same fixed viewer credentials on every call.
void log_in() { test::post_form("http://photo.163.com/login", "user=viewer&password=demo"); }

}  // namespace tamberlo::catalogue_test
