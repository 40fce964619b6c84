// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/batch_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamberlo {
namespace {

using State = BatchProgress::AlbumState;

// Albums listed with these counts; "" leaves an album without a data address, as one whose
// access has not been obtained.
DownloadPlan plan_of(const std::vector<std::string>& counts) {
  DownloadPlan plan;
  for (const std::string& count : counts) {
    AlbumEntry album;
    album.serial = static_cast<int>(plan.albums.size()) + 1;
    album.listed_count = count.empty() ? "3" : count;
    if (!count.empty()) album.data_address = "s1.ph.126.net/data.js";
    plan.albums.push_back(album);
  }
  return plan;
}

std::vector<State> states(const BatchProgress& progress) {
  std::vector<State> all;
  for (const BatchProgress::Album& album : progress.albums()) all.push_back(album.state);
  return all;
}

TEST(BatchProgressTest, AlbumsBeingDownloadedAreNumberedPastThoseLeftOut) {
  const BatchProgress progress(plan_of({"", "4", "", "2张", "x"}));
  EXPECT_EQ(states(progress),
            (std::vector<State>{State::skipped, State::waiting, State::skipped, State::waiting,
                                State::waiting}));
  EXPECT_EQ(progress.plan_index(1), 1);
  EXPECT_EQ(progress.plan_index(2), 3);
  EXPECT_EQ(progress.plan_index(3), 4);
  for (const int outside : {0, 4, -1}) EXPECT_EQ(progress.plan_index(outside), -1) << outside;
  // A count that is no number counts no photos until the album's data tells.
  EXPECT_EQ(progress.photos_total(), 4 + 2 + 0);
  EXPECT_EQ(progress.albums_in(State::waiting), 3);
}

TEST(BatchProgressTest, EachAlbumEndsDoneOrFailedAndTheTotalFollowsWhatItsDataHeld) {
  BatchProgress progress(plan_of({"4", "3", "5"}));
  for (int album = 1; album <= 3; ++album) progress.album_started(album);
  EXPECT_EQ(progress.albums_in(State::downloading), 3);

  // The first album holds 6 photos, 2 more than listed: the total grows as they come.
  for (int photo = 0; photo < 6; ++photo) progress.photo_saved(1, 1000);
  EXPECT_EQ(progress.photos_total(), 6 + 3 + 5);
  AlbumReport whole;
  whole.folder_ready = whole.data_found = true;
  whole.photos_listed = whole.photos_saved = 6;
  progress.album_finished(1, whole);

  // The second saves 2 photos and fails 1.
  progress.photo_saved(2, 500);
  progress.photo_failed(2);
  progress.photo_saved(2, 500);
  AlbumReport one_failed = whole;
  one_failed.photos_listed = 3;
  one_failed.photos_saved = 2;
  one_failed.photos_failed = 1;
  progress.album_finished(2, one_failed);

  // The third never gets its data: its photos leave the total.
  AlbumReport no_data;
  no_data.folder_ready = true;
  progress.album_finished(3, no_data);

  EXPECT_EQ(states(progress), (std::vector<State>{State::done, State::failed, State::failed}));
  EXPECT_FALSE(progress.albums()[1].album_failed);
  EXPECT_EQ(progress.albums()[1].failed, 1);
  EXPECT_TRUE(progress.albums()[2].album_failed);
  EXPECT_EQ(progress.photos_done(), 9);
  EXPECT_EQ(progress.photos_total(), 9) << "the batch ends at its whole";
  EXPECT_EQ(progress.bytes_saved(), 7000u);
}

}  // namespace
}  // namespace tamberlo
