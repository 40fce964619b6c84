// SPDX-License-Identifier: GPL-3.0-or-later
#include "download_service_fixture.h"

#include <memory>

#include "catalogue/album_protocol.h"
#include "catalogue/catalogue_requests.h"
#include "download/album_download.h"
#include "http/http_client.h"
#include "support/shared_http_client.h"
#include "text/encoding.h"

namespace tamberlo::testing {

// The service must be running before its proxy address exists; setting that proxy on the shared
// client sends every later request of the test to the sample service.
void DownloadServiceTest::start(std::vector<sample::Owner> owners) {
  sample::Fixture fixture;
  fixture.owners = std::move(owners);
  service = std::make_unique<sample::SampleService>(std::move(fixture));
  service->start();
  test::http_client().set_proxy(service->proxy_url());
  // Needs at least one owner in the list.
  plan.owner_account = service->fixture().owners.front().account;
  plan.save_root = save.path();
  // Counting suffixes make every saved file name predictable within a test.
  plan.options.draw_suffix = counting_suffixes();
}

// Fetches the owner's home page, follows it to the album list and turns each record into a plan
// entry. Example: chosen {1, 0} over three records takes records 1 and 3 with serials 1 and 3,
// since a record left out still uses up its serial.
void DownloadServiceTest::choose_albums(const std::string& account, std::vector<int> chosen) {
  const Text home = fetch_owner_home_page(test::http_client(), ServiceHosts{}, account).text;
  const std::vector<ListedAlbumFields> records = read_listed_album_fields(
      fetch_album_list(test::http_client(), album_list_address(home)).text);
  // An ASSERT in a void helper returns only from this helper; the calling test goes on unless it
  // checks for a fatal failure.
  ASSERT_FALSE(records.empty()) << "the service gave no album list for " << account;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i < chosen.size() && chosen[i] == 0) continue;
    AlbumEntry entry;
    entry.serial = static_cast<int>(i + 1);
    entry.name = records[i].name;
    entry.listed_count = records[i].count;
    entry.id = records[i].id;
    entry.data_address = records[i].data_address;
    // A record without a data address is marked as needing access rather than granted.
    entry.access = entry.data_address.empty() ? AlbumAccess::needs_access : AlbumAccess::granted;
    plan.albums.push_back(entry);
  }
}

DownloadReport DownloadServiceTest::run_batch() { return download_batch(plan, context); }

AlbumReport DownloadServiceTest::download_first_album() {
  // at(0) throws when choose_albums added nothing; the album is passed with the number 1.
  return download_album(plan.albums.at(0), 1, plan, context);
}

std::vector<std::string> DownloadServiceTest::photo_requests() const {
  std::vector<std::string> photos;
  const sample::Hosts& hosts = service->hosts();
  for (const sample::ReceivedRequest& request : service->received()) {
    // Only the two image hosts count; requests for pages, scripts or covers are left out.
    if (request.host == hosts.primary_image || request.host == hosts.alternate_image) {
      photos.push_back(request.host + request.path);
    }
  }
  return photos;
}

std::filesystem::path DownloadServiceTest::album_folder(const std::string& account_utf8,
                                                        const std::string& folder_utf8) const {
  return save.path() / account_utf8 / folder_utf8;
}

std::string photo_path_of(const std::string& album_id, int number) {
  return "/photo/" + album_id + "/" + std::to_string(number) + ".jpg";
}

SuffixSource counting_suffixes() {
  // The counter lives on the heap and is shared, so every copy of the returned function continues
  // one sequence; the first call gives 1.
  auto next = std::make_shared<int>(0);
  return [next] { return ++*next; };
}

sample::Album album(std::string id, std::string name_utf8, int photos, int photo_size) {
  sample::Album result;
  result.id = std::move(id);
  result.name_utf8 = std::move(name_utf8);
  // Photo numbers start at 1, so the photo at index i gets the path number i + 1.
  result.photos.resize(static_cast<std::size_t>(photos));
  for (std::size_t i = 0; i < result.photos.size(); ++i) {
    result.photos[i].path = photo_path_of(result.id, static_cast<int>(i + 1));
    result.photos[i].size_bytes = photo_size;
  }
  return result;
}

}  // namespace tamberlo::testing
