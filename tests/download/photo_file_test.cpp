// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_file.h"

#include <gtest/gtest.h>

#include "download/sha256.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "download/folder_naming.h"
#include "download/photo_writer.h"
#include "scratch_folder.h"

namespace tamberlo {
namespace {

// Both steps at once, as the photo writer takes them.
SavedPhoto save_photo(const std::filesystem::path& folder, int photo_number, std::string_view body,
                      const SuffixSource& draw_suffix) {
  SavedPhoto saved = place_photo(stage_photo(folder, body), photo_number, draw_suffix);
  if (saved.saved) flush_photo_names(folder);
  return saved;
}

using testing::file_bytes;
using testing::files_below;

// Hands out the given suffixes one after another, then keeps repeating the last.
SuffixSource suffixes(std::vector<int> values) {
  auto next = std::make_shared<std::size_t>(0);
  return [values = std::move(values), next] {
    const int value = values[std::min(*next, values.size() - 1)];
    ++*next;
    return value;
  };
}

TEST(PhotoFileName, NumberUnderscoreSuffixJpg) {
  EXPECT_EQ(photo_file_name(5, 1377), "5_1377.jpg");
  EXPECT_EQ(photo_file_name(12, 1), "12_1.jpg");
}

TEST(ClockSuffixSource, StaysWithinOneTo2000) {
  const SuffixSource draw = clock_suffix_source();
  for (int i = 0; i < 500; ++i) {
    const int suffix = draw();
    ASSERT_GE(suffix, 1);
    ASSERT_LE(suffix, 2000);
  }
}

TEST(SavePhoto, WritesTheBytesUnderTheFinalNameAndLeavesNothingElse) {
  testing::ScratchFolder scratch;
  const std::string body("\xFF\xD8\xFF\xE0 picture\0bytes", 19);
  const SavedPhoto saved = save_photo(scratch.path(), 5, body, suffixes({1377}));
  ASSERT_TRUE(saved.saved) << saved.error.message();
  EXPECT_EQ(saved.path, scratch.path() / "5_1377.jpg");
  EXPECT_EQ(file_bytes(saved.path), body);
  EXPECT_EQ(saved.size, body.size()) << "the size the record of saved photos keeps";
  EXPECT_EQ(files_below(scratch.path()), std::vector<std::string>{"5_1377.jpg"});
}

// Windows files have no permission bits to compare.
#ifndef _WIN32
TEST(SavePhoto, TheSavedFileHasTheUsualPermissionsNotOwnerOnly) {
  testing::ScratchFolder scratch;
  const mode_t old_mask = ::umask(022);
  const SavedPhoto saved = save_photo(scratch.path(), 1, "x", suffixes({3}));
  ::umask(old_mask);
  ASSERT_TRUE(saved.saved);
  struct stat status {};
  ASSERT_EQ(::stat(saved.path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}
#endif

TEST(SavePhoto, WorksInChineseFoldersBeyondTheOldPathLimitOfWindows) {
  testing::ScratchFolder scratch;
  // Each level is 40 characters; seven of them pass the 260 characters of MAX_PATH.
  std::filesystem::path folder = scratch.path();
  for (int level = 0; level < 7; ++level) {
    folder /= std::u8string(u8"相册") + std::u8string(38, u8'a');
  }
  ASSERT_TRUE(ensure_folder(folder));
  ASSERT_GT(folder.native().size(), 260u);
  const SavedPhoto saved = save_photo(folder, 4, "photo", suffixes({9}));
  ASSERT_TRUE(saved.saved) << saved.error.message();
  EXPECT_EQ(saved.path, folder / "4_9.jpg");
  EXPECT_EQ(file_bytes(saved.path), "photo");
}

TEST(SavePhoto, AFolderPathWithATrailingSeparatorNamesTheSameFolder) {
  testing::ScratchFolder scratch;
  const SavedPhoto saved = save_photo(scratch.path() / "", 1, "x", suffixes({2}));
  ASSERT_TRUE(saved.saved);
  EXPECT_EQ(files_below(scratch.path()), std::vector<std::string>{"1_2.jpg"});
}

TEST(SavePhoto, ATakenNameDrawsAnotherSuffixAndKeepsTheOldFile) {
  testing::ScratchFolder scratch;
  std::ofstream(scratch.path() / "1_5.jpg") << "earlier run";
  const SavedPhoto saved = save_photo(scratch.path(), 1, "new photo", suffixes({5, 5, 9}));
  ASSERT_TRUE(saved.saved);
  EXPECT_EQ(saved.path, scratch.path() / "1_9.jpg");
  EXPECT_EQ(file_bytes(scratch.path() / "1_5.jpg"), "earlier run");
  EXPECT_EQ(file_bytes(scratch.path() / "1_9.jpg"), "new photo");
  EXPECT_EQ(files_below(scratch.path()), (std::vector<std::string>{"1_5.jpg", "1_9.jpg"}));
}

TEST(SavePhoto, GivesUpWhenEveryDrawIsTakenAndRemovesItsTemporaryFile) {
  testing::ScratchFolder scratch;
  std::ofstream(scratch.path() / "3_7.jpg") << "earlier run";
  const SavedPhoto saved = save_photo(scratch.path(), 3, "new photo", suffixes({7}));
  EXPECT_FALSE(saved.saved);
  EXPECT_EQ(saved.error, std::errc::file_exists);
  EXPECT_EQ(files_below(scratch.path()), std::vector<std::string>{"3_7.jpg"});
  EXPECT_EQ(file_bytes(scratch.path() / "3_7.jpg"), "earlier run");
}

TEST(SavePhoto, AMissingFolderGivesTheSystemsReason) {
  testing::ScratchFolder scratch;
  const SavedPhoto saved = save_photo(scratch.path() / "missing", 1, "x", suffixes({1}));
  EXPECT_FALSE(saved.saved);
  EXPECT_EQ(saved.error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(saved.path, scratch.path() / "missing" / "1_1.jpg");
  EXPECT_TRUE(files_below(scratch.path()).empty());
}

TEST(StagedPhoto, StaysOutOfSightUntilPlacedAndLeavesNothingWhenDropped) {
  testing::ScratchFolder scratch;
  {
    StagedPhoto staged = stage_photo(scratch.path(), "photo bytes");
    const std::vector<std::string> while_staged = files_below(scratch.path());
    ASSERT_EQ(while_staged.size(), 1u);
    EXPECT_EQ(while_staged.front().find(".jpg"), std::string::npos) << while_staged.front();
  }
  EXPECT_TRUE(files_below(scratch.path()).empty());

  const SavedPhoto saved =
      place_photo(stage_photo(scratch.path(), "photo bytes"), 4, suffixes({8}));
  ASSERT_TRUE(saved.saved) << saved.error.message();
  EXPECT_EQ(files_below(scratch.path()), std::vector<std::string>{"4_8.jpg"});
  EXPECT_EQ(file_bytes(scratch.path() / "4_8.jpg"), "photo bytes");
}

// Photos handed to the writer one after another are each written whole; one whose future was
// dropped (a cancelled download) leaves no file once the writer is gone.
TEST(PhotoWriter, WritesEveryPhotoHandedOverAndLeavesNothingOfADroppedOne) {
  testing::ScratchFolder scratch;
  const auto received = [&](std::string_view bytes) {
    IncomingPhoto photo(scratch.path(), nullptr);
    EXPECT_TRUE(photo.take(bytes));
    return photo;
  };
  {
    PhotoWriter writer;
    std::vector<std::future<StagedPhoto>> staged;
    for (int n = 1; n <= 3; ++n) {
      staged.push_back(writer.stage(received("photo " + std::to_string(n))));
    }
    (void)writer.stage(received("dropped"));
    for (int n = 1; n <= 3; ++n) {
      const SavedPhoto saved = place_photo(staged[n - 1].get(), n, suffixes({7}));
      ASSERT_TRUE(saved.saved) << saved.error.message();
    }
  }
  EXPECT_EQ(files_below(scratch.path()),
            (std::vector<std::string>{"1_7.jpg", "2_7.jpg", "3_7.jpg"}));
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(file_bytes(scratch.path() / (std::to_string(n) + "_7.jpg")),
              "photo " + std::to_string(n));
  }
}

const std::string kJpeg =
    std::string("\xFF\xD8\xFF\xE0", 4) + std::string(5000, 'j') + std::string("\xFF\xD9", 2);

// A photo's body goes to its temporary file piece by piece as it arrives: the file is there
// (out of sight) while it comes, refused at once when its first bytes are no picture's, known
// cut short when it ends early, and gone whenever the photo is dropped before being placed.
TEST(IncomingPhoto, TakesABodyPieceByPieceIntoItsTemporaryFile) {
  testing::ScratchFolder scratch;
  struct Case {
    const char* name;
    std::string body;
    bool taken;  // every piece accepted
    PhotoBody verdict;
  };
  const Case cases[] = {
      {"whole_jpeg", kJpeg, true, PhotoBody::picture},
      {"cut_short_jpeg", kJpeg.substr(0, 3000), true, PhotoBody::incomplete},
      {"html_page", "<html><body>" + std::string(5000, 'b') + "</body></html>", false,
       PhotoBody::not_picture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing held in memory: every piece goes to the file as it comes.
    IncomingPhoto photo(scratch.path(), nullptr, 0);
    std::size_t given = 0;
    bool taken = true;
    while (given < c.body.size() && taken) {
      const std::size_t piece = std::min<std::size_t>(7, c.body.size() - given);
      taken = photo.take(std::string_view(c.body).substr(given, piece));
      given += piece;
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(photo.body(), c.verdict);
    EXPECT_FALSE(photo.write_failed());
    if (!c.taken) {
      // Refused within its first pieces, and nothing of it written.
      EXPECT_LE(given, 14u);
      EXPECT_TRUE(files_below(scratch.path()).empty());
      continue;
    }
    const std::vector<std::string> while_coming = files_below(scratch.path());
    ASSERT_EQ(while_coming.size(), 1u);
    EXPECT_EQ(while_coming.front().find(".jpg"), std::string::npos) << while_coming.front();
    // Read once closed: Windows lets no other reader at a photo still being written.
    const StagedPhoto staged = finish_photo(std::move(photo));
    EXPECT_EQ(staged.size(), c.body.size());
    EXPECT_EQ(file_bytes(scratch.path() / while_coming.front()), c.body);
  }
  EXPECT_TRUE(files_below(scratch.path()).empty()) << "dropped photos leave nothing";

  IncomingPhoto kept(scratch.path(), nullptr);
  ASSERT_TRUE(kept.take(kJpeg));
  const SavedPhoto saved = place_photo(finish_photo(std::move(kept)), 2, suffixes({5}));
  ASSERT_TRUE(saved.saved) << saved.error.message();
  EXPECT_EQ(saved.size, kJpeg.size());
  EXPECT_EQ(files_below(scratch.path()), std::vector<std::string>{"2_5.jpg"});
  EXPECT_EQ(file_bytes(scratch.path() / "2_5.jpg"), kJpeg);
}

// A body of the usual size stays in memory until it is finished; a larger one goes to the disk
// from the piece that passes the limit, and memory holds none of it after.
TEST(IncomingPhoto, HoldsABodyUpToItsLimitAndWritesTheRestAsItComes) {
  testing::ScratchFolder scratch;
  const std::size_t limit = kJpeg.size() / 2;
  IncomingPhoto held(scratch.path(), nullptr, kJpeg.size());
  IncomingPhoto spilled(scratch.path(), nullptr, limit);
  for (std::size_t given = 0; given < kJpeg.size(); given += 100) {
    const std::string_view piece = std::string_view(kJpeg).substr(given, 100);
    ASSERT_TRUE(held.take(piece));
    ASSERT_TRUE(spilled.take(piece));
    EXPECT_EQ(files_below(scratch.path()).size(), given + piece.size() > limit ? 1u : 0u)
        << "after " << given + piece.size() << " bytes";
  }
  for (IncomingPhoto* photo : {&held, &spilled}) {
    const SavedPhoto saved = place_photo(finish_photo(std::move(*photo)), 1, suffixes({1, 2}));
    ASSERT_TRUE(saved.saved) << saved.error.message();
    EXPECT_EQ(file_bytes(saved.path), kJpeg);
    EXPECT_EQ(saved.sha256, sha256_hex(kJpeg).value());
  }
}

TEST(IncomingPhoto, AFolderThatCannotTakeItRefusesTheBodyAndPlacingSaysWhy) {
  testing::ScratchFolder scratch;
  // Streamed, the body is refused as it comes; held, the folder's fault is found when it is
  // finished. Either way placing it says why.
  for (const std::size_t held_limit : {std::size_t{0}, kHeldPhotoBytes}) {
    SCOPED_TRACE(held_limit);
    IncomingPhoto photo(scratch.path() / "missing", nullptr, held_limit);
    EXPECT_EQ(photo.take(kJpeg), held_limit > 0);
    EXPECT_EQ(photo.write_failed(), held_limit == 0);
    const SavedPhoto saved = place_photo(finish_photo(std::move(photo)), 1, suffixes({1}));
    EXPECT_FALSE(saved.saved);
    EXPECT_EQ(saved.error, std::errc::no_such_file_or_directory);
  }
}

// A staged photo is matched against an earlier run's files by its bytes, not its size alone.
TEST(IncomingPhoto, IsFoundAmongEarlierFilesOnlyWhenItsBytesAreTheSame) {
  testing::ScratchFolder scratch;
  const std::string other = kJpeg.substr(0, 100) + "k" + kJpeg.substr(101);
  const SavedPhoto same = save_photo(scratch.path(), 3, kJpeg, suffixes({11}));
  const SavedPhoto alike = save_photo(scratch.path(), 3, other, suffixes({12}));
  ASSERT_TRUE(same.saved && alike.saved);
  IncomingPhoto photo(scratch.path(), nullptr);
  ASSERT_TRUE(photo.take(kJpeg));
  const StagedPhoto staged = finish_photo(std::move(photo));
  EXPECT_EQ(file_with_same_bytes({alike.path, same.path}, staged), same.path);
  EXPECT_EQ(file_with_same_bytes({alike.path}, staged), std::filesystem::path());
}

}  // namespace
}  // namespace tamberlo
