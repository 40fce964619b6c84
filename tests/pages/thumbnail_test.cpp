// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/thumbnail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "pages/backup_fixture.h"
#include "pages/sample_jpeg.h"
#include "support/sandbox.h"

namespace tamberlo::pages {
namespace {

using test::file_text;
using test::jpeg_dimensions;
using test::sample_jpeg;
using test::write_text;
namespace fs = std::filesystem;

TEST(Thumbnail, SizeKeepsTheShapeAndNeverGrows) {
  struct Case {
    int width, height, expected_width, expected_height;
  };
  const Case cases[] = {
      {1600, 1200, 320, 240},  // landscape: the shorter side comes to 240
      {1200, 1600, 240, 320},  // portrait
      {4000, 1000, 480, 120},  // panorama: the longer side is held at 480
      {300, 240, 300, 240},    // already small: kept
      {100, 80, 100, 80},     {0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    const ThumbnailSize size = thumbnail_size(c.width, c.height);
    EXPECT_EQ(size.width, c.expected_width) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.expected_height) << c.width << "x" << c.height;
  }
}

TEST(Thumbnail, IsASmallJpegOfThePhoto) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{1600, 1200}, Case{1203, 901}, Case{500, 2000}, Case{120, 90}}) {
    const std::string photo = sample_jpeg(c.width, c.height, 85, 7, true);
    std::string problem;
    const std::string thumbnail = make_thumbnail(photo, problem);
    ASSERT_TRUE(looks_like_jpeg(thumbnail)) << problem;
    const test::JpegDimensions made = jpeg_dimensions(thumbnail);
    const ThumbnailSize wanted = thumbnail_size(c.width, c.height);
    EXPECT_EQ(made.width, wanted.width) << c.width << "x" << c.height;
    EXPECT_EQ(made.height, wanted.height) << c.width << "x" << c.height;
    if (c.width > kThumbnailShortSide) {
      EXPECT_LT(thumbnail.size() * 4, photo.size()) << c.width << "x" << c.height;
    }
  }
}

TEST(Thumbnail, UndecodablePhotoIsTold) {
  const std::string photo = sample_jpeg(64, 48, 85, 1, false);
  // The same photo with a frame header that claims 60000 x 60000 pixels.
  std::string claimed = photo;
  const std::size_t frame = claimed.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  claimed.replace(frame + 5, 4, "\xEA\x60\xEA\x60");
  for (const std::string& broken :
       {std::string("\xFF\xD8\xFF garbage that is no JPEG"), photo.substr(0, 20), claimed}) {
    std::string problem;
    EXPECT_EQ(make_thumbnail(broken, problem), "");
    EXPECT_FALSE(problem.empty());
  }
}

using ThumbnailFiles = test::SandboxTest;

TEST_F(ThumbnailFiles, MadeOnceThenKeptUntilThePhotoIsNewer) {
  const fs::path photo = sandbox / "1_ab12.jpg";
  const fs::path thumbnail = sandbox / ".thumbnails/1_ab12.jpg";
  write_text(photo, sample_jpeg(800, 600, 85, 3, true));
  std::string problem;
  ASSERT_EQ(update_thumbnail(photo, thumbnail, problem), ThumbnailState::made) << problem;
  ASSERT_TRUE(fs::is_regular_file(thumbnail));
  EXPECT_LT(fs::file_size(thumbnail), fs::file_size(photo));

  // A rerun leaves a fresh thumbnail alone: not written again, not even touched.
  const auto made_at = fs::last_write_time(thumbnail);
  const std::string made = file_text(thumbnail);
  EXPECT_EQ(update_thumbnail(photo, thumbnail, problem), ThumbnailState::kept);
  EXPECT_EQ(fs::last_write_time(thumbnail), made_at);

  // A photo saved again after its thumbnail gets a new one.
  write_text(photo, sample_jpeg(600, 800, 85, 4, true));
  fs::last_write_time(photo, made_at + std::chrono::seconds(10));
  EXPECT_EQ(update_thumbnail(photo, thumbnail, problem), ThumbnailState::made);
  EXPECT_NE(file_text(thumbnail), made);
  EXPECT_EQ(jpeg_dimensions(file_text(thumbnail)).width, 240);

  // Thumbnails are not flushed to the disk: one that a crash left empty is made again.
  write_text(thumbnail, "");
  fs::last_write_time(thumbnail, made_at + std::chrono::seconds(20));
  EXPECT_EQ(update_thumbnail(photo, thumbnail, problem), ThumbnailState::made);
  EXPECT_EQ(jpeg_dimensions(file_text(thumbnail)).width, 240);
}

TEST_F(ThumbnailFiles, NoThumbnailForWhatIsNoJpegOrIsNotThere) {
  write_text(sandbox / "photo.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
  write_text(sandbox / "broken.jpg", "\xFF\xD8\xFF and then nothing a decoder can use");
  fs::create_directory(sandbox / "folder.jpg");
  struct Case {
    const char* photo;
    ThumbnailState expected;
  };
  for (const Case c :
       {Case{"photo.png", ThumbnailState::not_jpeg}, Case{"gone.jpg", ThumbnailState::missing},
        Case{"folder.jpg", ThumbnailState::missing}, Case{"broken.jpg", ThumbnailState::failed}}) {
    const fs::path thumbnail = sandbox / ".thumbnails" / c.photo;
    std::string problem;
    EXPECT_EQ(update_thumbnail(sandbox / c.photo, thumbnail, problem), c.expected) << c.photo;
    EXPECT_FALSE(fs::exists(thumbnail)) << c.photo;
  }
}

}  // namespace
}  // namespace tamberlo::pages
