// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/thumbnail.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "files/guarded_write.h"
#include "pages/backup_fixture.h"
#include "pages/sample_jpeg.h"
#include "pages/thumbnail_files.h"
#include "support/sandbox.h"

namespace tamberlo::pages {
namespace {

// The ordinary thumbnail alone, or "" with the reason in `problem`.
std::string make_thumbnail(std::string_view jpeg_photo, std::string& problem) {
  Thumbnails made;
  if (make_thumbnails(jpeg_photo, made, problem) != ThumbnailOutcome::made) {
    if (problem.empty()) problem = "不是 JPEG 照片";
    return {};
  }
  return made.normal;
}

using test::file_text;
using test::jpeg_dimensions;
using test::progressive_jpeg;
using test::sample_jpeg;
using test::with_claimed_size;
using test::with_last_scan_repeated;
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

TEST(Thumbnail, SharpOneIsTwiceTheSizeButNeverBeyondThePhoto) {
  struct Case {
    int width, height, expected_width, expected_height;
  };
  const Case cases[] = {
      {1600, 1200, 640, 480},  // twice 320 x 240
      {4000, 3000, 640, 480},  // decoded at a quarter, 1000 x 750: brought down
      {4000, 1000, 960, 240},  // panorama: twice 480 x 120
      {400, 300, 400, 300},    // between the two sizes: the photo's own
      {100, 80, 100, 80},      // smaller than either: the photo's own
  };
  for (const Case& c : cases) {
    const ThumbnailSize size = sharp_thumbnail_size(c.width, c.height);
    EXPECT_EQ(size.width, c.expected_width) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.expected_height) << c.width << "x" << c.height;
    Thumbnails made;
    std::string problem;
    ASSERT_EQ(make_thumbnails(sample_jpeg(c.width, c.height, 85, 2, true), made, problem),
              ThumbnailOutcome::made)
        << problem;
    // At least that size, at most a third larger (the picture as decoded at an eighth's scale).
    const test::JpegDimensions sharp = jpeg_dimensions(made.sharp);
    EXPECT_GE(sharp.width, c.expected_width) << c.width << "x" << c.height;
    EXPECT_GE(sharp.height, c.expected_height) << c.width << "x" << c.height;
    EXPECT_LE(sharp.width * 3, c.expected_width * 4) << c.width << "x" << c.height;
    EXPECT_LE(sharp.height * 3, c.expected_height * 4) << c.width << "x" << c.height;
    EXPECT_EQ(jpeg_dimensions(made.normal).width, thumbnail_size(c.width, c.height).width);
    EXPECT_EQ(jpeg_dimensions(made.normal).height, thumbnail_size(c.width, c.height).height);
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

// Pictures built to cost their decoder as much as possible, each refused before the cost with
// a reason the log and the page can show.
TEST(Thumbnail, PictureBombsAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    std::string photo;
    const char* reason;
  };
  const Case cases[] = {
      // A few hundred bytes claiming 250 million pixels: 1.5 GB of buffers if decoded.
      {"progressive 15800 x 15800",
       with_claimed_size(progressive_jpeg(16, 16, false), 15800, 15800), "15800×15800 像素"},
      {"65000 x 65000", with_claimed_size(sample_jpeg(64, 48, 85, 1, false), 65000, 65000),
       "65000×65000 像素"},
      // Within the pixel limit, but a progressive photo's whole-picture buffers would take
      // 64 million pixels x 3 channels x 2 bytes.
      {"progressive 8000 x 8000 in full colour",
       with_claimed_size(progressive_jpeg(16, 16, true), 8000, 8000), "内存"},
      // Each scan costs a pass over the picture.
      {"1500 scans", with_last_scan_repeated(progressive_jpeg(64, 48, true), 1500), "扫描"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.photo.empty()) << c.name;
    Thumbnails made;
    std::string problem;
    EXPECT_EQ(make_thumbnails(c.photo, made, problem), ThumbnailOutcome::refused) << c.name;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
    EXPECT_TRUE(made.normal.empty() && made.sharp.empty()) << c.name;
  }
  // A progressive photo within the limits is made as any other.
  Thumbnails made;
  std::string problem;
  EXPECT_EQ(
      make_thumbnails(with_last_scan_repeated(progressive_jpeg(640, 480, true), 20), made, problem),
      ThumbnailOutcome::made)
      << problem;
}

TEST(Thumbnail, StopRequestEndsTheDecoding) {
  const std::atomic<bool> stop{true};
  Thumbnails made;
  std::string problem;
  EXPECT_EQ(make_thumbnails(sample_jpeg(800, 600, 85, 5, true), made, problem, &stop),
            ThumbnailOutcome::stopped);
  EXPECT_TRUE(made.normal.empty());
}

using ThumbnailFiles = test::SandboxTest;

TEST_F(ThumbnailFiles, PhotoIsReadInPiecesWithTheSameResult) {
  // Several pieces of the reader, and the same photo cut short (its rest stands in grey).
  const std::string photo = sample_jpeg(1600, 1200, 92, 9, true);
  ASSERT_GT(photo.size(), 200'000u);
  for (const std::string& bytes : {photo, photo.substr(0, photo.size() / 2)}) {
    write_text(sandbox / "photo.jpg", bytes);
    PlainFileReader reader;
    const ReadOutcome<void> opened = reader.open(sandbox / "photo.jpg", kThumbnailPhotoLimitBytes);
    ASSERT_TRUE(opened.ok()) << opened.reason();
    Thumbnails from_file, from_memory;
    std::string problem;
    ASSERT_EQ(make_thumbnails(reader, from_file, problem), ThumbnailOutcome::made) << problem;
    ASSERT_EQ(make_thumbnails(bytes, from_memory, problem), ThumbnailOutcome::made) << problem;
    EXPECT_EQ(from_file.normal, from_memory.normal);
    EXPECT_EQ(from_file.sharp, from_memory.sharp);
  }
}

TEST_F(ThumbnailFiles, MadeOnceThenKeptUntilThePhotoIsNewer) {
  const fs::path photo = sandbox / "1_ab12.jpg";
  const fs::path thumbnail = sandbox / ".thumbnails/1_ab12.jpg";
  const fs::path sharp = sandbox / ".thumbnails/2x/1_ab12.jpg";
  write_text(photo, sample_jpeg(800, 600, 85, 3, true));
  ThumbnailUpdate update = update_thumbnails(sandbox.path(), "1_ab12.jpg");
  ASSERT_EQ(update.state, ThumbnailState::made) << update.problem;
  ASSERT_TRUE(fs::is_regular_file(thumbnail));
  EXPECT_LT(fs::file_size(thumbnail), fs::file_size(photo));
  EXPECT_GE(jpeg_dimensions(file_text(sharp)).width, 640);

  // A rerun leaves fresh thumbnails alone: not written again, not even touched.
  const auto made_at = fs::last_write_time(thumbnail);
  const std::string made = file_text(thumbnail);
  EXPECT_EQ(update_thumbnails(sandbox.path(), "1_ab12.jpg").state, ThumbnailState::kept);
  EXPECT_EQ(fs::last_write_time(thumbnail), made_at);

  // A photo saved again after its thumbnail gets a new one.
  write_text(photo, sample_jpeg(600, 800, 85, 4, true));
  fs::last_write_time(photo, made_at + std::chrono::seconds(10));
  EXPECT_EQ(update_thumbnails(sandbox.path(), "1_ab12.jpg").state, ThumbnailState::made);
  EXPECT_NE(file_text(thumbnail), made);
  EXPECT_EQ(jpeg_dimensions(file_text(thumbnail)).width, 240);

  // Thumbnails are not flushed to the disk: one that a crash left empty is made again, and so
  // is one of a backup made before the high-density ones.
  write_text(thumbnail, "");
  fs::last_write_time(thumbnail, made_at + std::chrono::seconds(20));
  EXPECT_EQ(update_thumbnails(sandbox.path(), "1_ab12.jpg").state, ThumbnailState::made);
  EXPECT_EQ(jpeg_dimensions(file_text(thumbnail)).width, 240);
  fs::remove(sharp);
  EXPECT_EQ(update_thumbnails(sandbox.path(), "1_ab12.jpg").state, ThumbnailState::made);
  EXPECT_GE(jpeg_dimensions(file_text(sharp)).width, 480);
}

TEST_F(ThumbnailFiles, NoThumbnailForWhatIsNoJpegOrIsNotThere) {
  write_text(sandbox / "photo.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
  write_text(sandbox / "broken.jpg", "\xFF\xD8\xFF and then nothing a decoder can use");
  write_text(sandbox / "bomb.jpg",
             with_claimed_size(progressive_jpeg(16, 16, false), 15800, 15800));
  fs::create_directory(sandbox / "folder.jpg");
  // A photo that is a symlink, even to a photo of the folder, whose thumbnails are there.
  write_text(sandbox / "real.jpg", sample_jpeg(320, 240, 85, 6, false));
  ASSERT_EQ(update_thumbnails(sandbox.path(), "real.jpg").state, ThumbnailState::made);
  fs::copy_file(sandbox / ".thumbnails/real.jpg", sandbox / ".thumbnails/link.jpg");
  fs::copy_file(sandbox / ".thumbnails/2x/real.jpg", sandbox / ".thumbnails/2x/link.jpg");
  // (Where no link can be made, as under Wine, link.jpg is simply not there: still no thumbnail.)
  if (::tamberlo::test::symbolic_links_work()) fs::create_symlink("real.jpg", sandbox / "link.jpg");
  struct Case {
    const char* photo;
    ThumbnailState expected;
  };
  for (const Case c :
       {Case{"photo.png", ThumbnailState::not_jpeg}, Case{"gone.jpg", ThumbnailState::missing},
        Case{"folder.jpg", ThumbnailState::missing}, Case{"link.jpg", ThumbnailState::missing},
        Case{"broken.jpg", ThumbnailState::refused}, Case{"bomb.jpg", ThumbnailState::refused}}) {
    const ThumbnailUpdate update = update_thumbnails(sandbox.path(), c.photo);
    EXPECT_EQ(update.state, c.expected) << c.photo;
    if (c.expected != ThumbnailState::not_jpeg) {
      EXPECT_FALSE(update.problem.empty()) << c.photo;
    }
    if (c.expected != ThumbnailState::missing) {
      EXPECT_FALSE(fs::exists(sandbox / ".thumbnails" / c.photo)) << c.photo;
    }
  }
}

// What is planted in an album folder never takes a thumbnail out of it: a symlink standing for
// the thumbnail folder, the high-density folder or a thumbnail is refused, told, and left as
// it is, and what it points at is not touched.
TEST_F(ThumbnailFiles, PlantedLinksAreRefusedAndLeftAlone) {
  TAMBERLO_SKIP_WITHOUT_SYMBOLIC_LINKS();
  const fs::path outside = sandbox / "outside";
  struct Case {
    const char* name;
    fs::path link;    // in the album folder
    fs::path target;  // outside it
  };
  const Case cases[] = {
      {"thumbnail folder", ".thumbnails", outside},
      {"high-density folder", ".thumbnails/2x", outside},
      {"thumbnail", ".thumbnails/victim.conf", outside / "victim.conf"},
      {"high-density thumbnail", ".thumbnails/2x/victim.conf", outside / "victim.conf"},
  };
  for (const Case& c : cases) {
    const fs::path album = sandbox / "album";
    fs::remove_all(album);
    fs::remove_all(outside);
    fs::create_directories(album / ".thumbnails/2x");
    fs::create_directories(outside);
    write_text(outside / "victim.conf", "setting = 1\n");
    // A photo named as the planted file outside is.
    write_text(album / "victim.conf", sample_jpeg(800, 600, 85, 8, false));
    fs::remove_all(album / c.link);
    fs::create_symlink(c.target, album / c.link);

    const ThumbnailUpdate update = update_thumbnails(album, "victim.conf");
    EXPECT_EQ(update.state, ThumbnailState::not_written) << c.name;
    EXPECT_NE(update.problem.find("符号链接"), std::string::npos)
        << c.name << ": " << update.problem;
    EXPECT_EQ(file_text(outside / "victim.conf"), "setting = 1\n") << c.name;
    EXPECT_TRUE(fs::is_symlink(album / c.link)) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1)
        << c.name;
  }
}

TEST_F(ThumbnailFiles, StopRequestLeavesNothingWritten) {
  write_text(sandbox / "1.jpg", sample_jpeg(1600, 1200, 85, 3, true));
  const std::atomic<bool> stop{true};
  EXPECT_EQ(update_thumbnails(sandbox.path(), "1.jpg", &stop).state, ThumbnailState::stopped);
  EXPECT_FALSE(fs::exists(sandbox / ".thumbnails"));
}

TEST_F(ThumbnailFiles, AFolderThatCannotBeWrittenIsToldAsNotWritten) {
  write_text(sandbox / "1.jpg", sample_jpeg(800, 600, 85, 3, true));
  // A file where the thumbnail folder goes, as any folder that cannot be made.
  write_text(sandbox / ".thumbnails", "");
  const ThumbnailUpdate update = update_thumbnails(sandbox.path(), "1.jpg");
  EXPECT_EQ(update.state, ThumbnailState::not_written);
  EXPECT_NE(update.problem.find(".thumbnails 无法写入"), std::string::npos) << update.problem;
}

}  // namespace
}  // namespace tamberlo::pages
