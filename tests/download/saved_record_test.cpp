// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/saved_record.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <string>
#include <vector>

#include "download/part_files.h"
#include "download/temporary_photo_file.h"
#include "files/guarded_write.h"
#include "scratch_folder.h"

namespace tamberlo {
namespace {

// A saved file of this photo that is still there with the size recorded, or an empty path.
std::filesystem::path saved_file_of(const SavedRecord& record, const std::filesystem::path& folder,
                                    std::string_view photo_path) {
  // saved_entry_of gives a null pointer when no entry counts, and the helper turns that into an
  // empty path so tests can check with empty(). For example, /p/3.jpg has a line but its file was
  // deleted, and /p/4.jpg has no line at all.
  const SavedPhotoEntry* entry = saved_entry_of(record, folder, photo_path);
  return entry != nullptr ? folder / entry->file_name : std::filesystem::path();
}

using testing::file_bytes;
using testing::files_below;

// Each test gets its own fixture and so its own scratch folder. The record under test always sits
// directly inside that folder under kSavedRecordName.
class SavedRecordTest : public ::testing::Test {
 protected:
  std::filesystem::path record_file() const { return folder.path() / kSavedRecordName; }
  // Written in binary mode so the exact bytes land on disk with no newline translation. This
  // covers a last line with no newline, and bytes outside ASCII.
  void write_record(const std::string& content) const {
    std::ofstream(record_file(), std::ios::binary) << content;
  }
  // Only the size matters here: saved_entry_of compares a file's size with the recorded one, so
  // the content is just 'x' repeated.
  void write_file(const std::string& name, std::size_t size) const {
    std::ofstream(folder.path() / name, std::ios::binary) << std::string(size, 'x');
  }
  // The entry is taken by value so tests can build it with braces. The fields are in the order
  // photo path, file name, size, as the reads below show.
  bool append(SavedRecordWriter& writer, SavedPhotoEntry entry) const {
    return writer.append(entry).ok();
  }

  testing::ScratchFolder folder;
};

TEST_F(SavedRecordTest, WhatIsAppendedIsReadBackInOrder) {
  // The writer is given what was just read, so it starts from the record's current state. On an
  // empty folder that is no entries and no damage.
  SavedRecordWriter writer(folder.path(), read_saved_record(folder.path()));
  ASSERT_TRUE(append(writer, {"/photo/1.jpg", "1_7.jpg", 1200}));
  // The non-ASCII path bytes must come back from the record unchanged; they are not converted to
  // another encoding.
  ASSERT_TRUE(append(writer, {"/photo/\xB4\xBA/2.jpg", "2_9.jpg", 3400}));

  const SavedRecord record = read_saved_record(folder.path());
  EXPECT_FALSE(record.damaged);
  ASSERT_EQ(record.entries.size(), 2u);
  EXPECT_EQ(record.entries[0].photo_path, "/photo/1.jpg");
  EXPECT_EQ(record.entries[0].file_name, "1_7.jpg");
  EXPECT_EQ(record.entries[0].size, 1200u);
  EXPECT_EQ(record.entries[1].photo_path, "/photo/\xB4\xBA/2.jpg") << "GBK paths kept as bytes";

  // A second writer (the next run) adds to the same record.
  SavedRecordWriter next(folder.path(), read_saved_record(folder.path()));
  ASSERT_TRUE(append(next, {"/photo/3.jpg", "3_1.jpg", 10}));
  // Two entries from the first writer plus one from the second make 3. The next run's writer
  // appends and loses nothing written before.
  EXPECT_EQ(read_saved_record(folder.path()).entries.size(), 3u);
}

// A first run finds no record file. That is neither damage nor a cut, just an empty list.
TEST_F(SavedRecordTest, AFolderWithoutRecordHasNoEntries) {
  const SavedRecord record = read_saved_record(folder.path());
  EXPECT_FALSE(record.damaged);
  EXPECT_TRUE(record.entries.empty());
}

TEST_F(SavedRecordTest, ALastLineCutShortIsLeftOutAndDroppedBeforeTheNextEntry) {
  // Record layout: a header line, then one line per photo as size, tab, file name, tab, photo
  // path. Here the third line breaks off with no newline.
  write_record("tamberlo saved photos 1\n10\t1_1.jpg\t/p/1.jpg\n20\t2_2.jp");
  const SavedRecord cut = read_saved_record(folder.path());
  EXPECT_FALSE(cut.damaged);
  // A broken-off tail is flagged as cut_short, not damaged: the one whole entry before it is still
  // used.
  EXPECT_TRUE(cut.cut_short);
  ASSERT_EQ(cut.entries.size(), 1u);

  // The writer must drop the partial tail before appending. Otherwise the new line would run on
  // from "2_2.jp" and the two would read as one bad line; the exact bytes checked below show the
  // tail is gone.
  SavedRecordWriter writer(folder.path(), cut);
  ASSERT_TRUE(append(writer, {"/p/2.jpg", "2_5.jpg", 20}));
  const SavedRecord after = read_saved_record(folder.path());
  EXPECT_FALSE(after.damaged) << after.problem;
  ASSERT_EQ(after.entries.size(), 2u);
  EXPECT_EQ(after.entries[1].file_name, "2_5.jpg");
  EXPECT_EQ(file_bytes(record_file()),
            "tamberlo saved photos 1\n10\t1_1.jpg\t/p/1.jpg\n20\t2_5.jpg\t/p/2.jpg\n");
}

struct DamagedCase {
  const char* title;
  const char* content;
};

class DamagedRecord : public SavedRecordTest, public ::testing::WithParamInterface<DamagedCase> {};

// A whole-file refusal: 1_1.jpg is there with 10 bytes, yet nothing is found for /p/1.jpg, because
// no entry is taken from a record that fails as a whole.
TEST_P(DamagedRecord, IsReportedNotUsedAndReplacedByTheNextEntry) {
  write_record(GetParam().content);
  write_file("1_1.jpg", 10);
  const SavedRecord record = read_saved_record(folder.path());
  EXPECT_TRUE(record.damaged);
  EXPECT_FALSE(record.problem.empty());
  EXPECT_TRUE(record.entries.empty());
  EXPECT_TRUE(saved_file_of(record, folder.path(), "/p/1.jpg").empty());

  SavedRecordWriter writer(folder.path(), record);
  ASSERT_TRUE(append(writer, {"/p/1.jpg", "1_2.jpg", 10}));
  // The old content is discarded entirely. The next append writes a fresh header and the one new
  // entry.
  EXPECT_EQ(file_bytes(record_file()), "tamberlo saved photos 1\n10\t1_2.jpg\t/p/1.jpg\n");
}

// Neither content opens with the header line, so each file is refused as a whole rather than line
// by line.
INSTANTIATE_TEST_SUITE_P(Contents, DamagedRecord,
                         ::testing::Values(DamagedCase{"not_a_record", "{\"photos\": []}\n"},
                                           DamagedCase{"binary_garbage",
                                                       "\xFF\xFE\x01\x00tamberlo\n"}),
                         [](const auto& info) { return std::string(info.param.title); });

// One bad line costs that line: the entries before and after it are kept, and the next entry
// rewrites the record without it.
class BadLine : public SavedRecordTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(BadLine, CostsOnlyThatLine) {
  write_record(std::string("tamberlo saved photos 1\n10\t1_1.jpg\t/p/1.jpg\n") +
               GetParam().content + "30\t3_3.jpg\t/p/3.jpg\n");
  const SavedRecord record = read_saved_record(folder.path());
  EXPECT_FALSE(record.damaged);
  EXPECT_EQ(record.bad_lines, 1);
  EXPECT_EQ(record.problem, "line 3 is no entry");
  ASSERT_EQ(record.entries.size(), 2u);
  EXPECT_EQ(record.entries[0].file_name, "1_1.jpg");
  EXPECT_EQ(record.entries[1].file_name, "3_3.jpg");

  SavedRecordWriter writer(folder.path(), record);
  ASSERT_TRUE(append(writer, {"/p/2.jpg", "2_4.jpg", 20}));
  // The next append rewrites the record. It keeps the two good entries in their order, drops the
  // bad line and puts the new entry last.
  EXPECT_EQ(file_bytes(record_file()),
            "tamberlo saved photos 1\n10\t1_1.jpg\t/p/1.jpg\n30\t3_3.jpg\t/p/3.jpg\n"
            "20\t2_4.jpg\t/p/2.jpg\n");
}

// A file name with "../" is refused so an entry can never name a file outside the album folder. A
// repeated header line counts as one bad line, not as the start of a new record.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadLine,
    ::testing::Values(DamagedCase{"size_not_a_number", "ten\t2_2.jpg\t/p/2.jpg\n"},
                      DamagedCase{"file_outside_the_folder", "20\t../2_2.jpg\t/p/2.jpg\n"},
                      DamagedCase{"missing_field", "20\t2_2.jpg\n"},
                      DamagedCase{"control_character_in_path", "20\t2_2.jpg\t/p/\x01.jpg\n"},
                      DamagedCase{"garbage", "\xFF\xFE\x01\n"},
                      DamagedCase{"second_first_line", "tamberlo saved photos 1\n"}),
    [](const auto& info) { return std::string(info.param.title); });

// Something other than a regular file under the record's name: read as a damaged record at
// once (no hang on a FIFO, no endless read of a device), never written through.
struct PlantedCase {
  const char* title;
  // Gets the record's path and a file in another folder, which the symlink cases point at.
  void (*plant)(const std::filesystem::path& record, const std::filesystem::path& outside);
  // False only for the directory case, where no file can be put under the record's name and the
  // append fails.
  bool replaced;  // the next entry puts a sound record in its place
};

class PlantedRecord : public SavedRecordTest, public ::testing::WithParamInterface<PlantedCase> {
 protected:
  // A second scratch folder, outside the record's folder. A write that followed a symlink would
  // show up as changed bytes in the file kept here.
  testing::ScratchFolder elsewhere;
};

TEST_P(PlantedRecord, IsDamagedAndNothingOutsideIsWritten) {
  const std::filesystem::path outside = elsewhere.path() / "precious.txt";
  // The outside file holds a valid record with one entry. If the reader followed a symlink to it,
  // entries would not be empty.
  const std::string precious = "tamberlo saved photos 1\n10\t1_1.jpg\t/p/1.jpg\n";
  std::ofstream(outside, std::ios::binary) << precious;
  GetParam().plant(record_file(), outside);

  const SavedRecord record = read_saved_record(folder.path());
  EXPECT_TRUE(record.damaged);
  EXPECT_TRUE(record.entries.empty());

  SavedRecordWriter writer(folder.path(), record);
  EXPECT_EQ(append(writer, {"/p/2.jpg", "2_2.jpg", 20}), GetParam().replaced);
  EXPECT_EQ(file_bytes(outside), precious) << "the file pointed at is untouched";
  if (GetParam().replaced) {
    // symlink_status does not follow links, so a symlink still standing where the record is would
    // fail this check; the record must now be a plain file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(record_file())));
    EXPECT_EQ(file_bytes(record_file()), "tamberlo saved photos 1\n20\t2_2.jpg\t/p/2.jpg\n");
  }
  // The writer uses a ".new" path beside the record. This checks that nothing is left there,
  // including the symlink planted at that path in the last case.
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::symlink_status(record_file().string() + ".new")))
      << "nothing left beside it";
}

// Symlinks and FIFOs are planted where the system has them; Windows keeps the others.
std::vector<PlantedCase> planted_cases() {
  std::vector<PlantedCase> cases{
      PlantedCase{"directory",
                  [](const auto& record, const auto&) {
                    // A file is put inside so the directory is not empty.
                    std::filesystem::create_directory(record);
                    std::ofstream(record / "inside") << "x";
                  },
                  false},
      PlantedCase{"too_large",
                  [](const auto& record, const auto&) {
                    std::ofstream(record, std::ios::binary) << "tamberlo saved photos 1\n";
                    // A valid header, then extended with zero bytes to one byte over
                    // kSavedRecordMaxBytes. The size alone must make it damaged, whatever the
                    // content.
                    std::filesystem::resize_file(record, kSavedRecordMaxBytes + 1);
                  },
                  true},
  };
#ifndef _WIN32
  cases.insert(cases.end(),
               {
                   PlantedCase{"fifo",
                               [](const auto& record, const auto&) {
                                 // A FIFO opened for reading with no writer blocks, so the reader
                                 // has to refuse it before reading.
                                 ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
                               },
                               true},
                   PlantedCase{"symlink_to_dev_zero",
                               [](const auto& record, const auto&) {
                                 // Reading /dev/zero never reaches an end, so reading it without a
                                 // limit would never finish.
                                 std::filesystem::create_symlink("/dev/zero", record);
                               },
                               true},
                   PlantedCase{"symlink_to_a_record_elsewhere",
                               [](const auto& record, const auto& outside) {
                                 std::filesystem::create_symlink(outside, record);
                               },
                               true},
                   // A damaged record with a symlink planted where its replacement is written: the
                   // replacement is made afresh, the file the symlink points at keeps its bytes.
                   PlantedCase{"new_file_symlinked_elsewhere",
                               [](const auto& record, const auto& outside) {
                                 // The content is not a record, so the append has to write a
                                 // replacement through the ".new" path, where the symlink below
                                 // sits.
                                 std::ofstream(record, std::ios::binary) << "not a record\n";
                                 std::filesystem::create_symlink(outside, record.string() + ".new");
                               },
                               true},
               });
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedRecord, ::testing::ValuesIn(planted_cases()),
                         [](const auto& info) { return std::string(info.param.title); });

// Four lines: /p/1.jpg has two copies, /p/2.jpg and /p/3.jpg one each.
TEST_F(SavedRecordTest, ASavedFileCountsOnlyWhileItIsThereWithItsSize) {
  write_record(
      "tamberlo saved photos 1\n10\t1_1.jpg\t/p/1.jpg\n10\t2_1.jpg\t/p/2.jpg\n"
      "10\t3_1.jpg\t/p/3.jpg\n10\t1_9.jpg\t/p/1.jpg\n");
  write_file("1_1.jpg", 4);  // cut short: the second copy counts
  write_file("1_9.jpg", 10);
  write_file("2_1.jpg", 10);  // whole
  // 3_1.jpg was deleted
  const SavedRecord record = read_saved_record(folder.path());
  ASSERT_FALSE(record.damaged);
  // 1_1.jpg has 4 bytes against 10 recorded, so it is passed over and the later line's 1_9.jpg,
  // with its 10 bytes, is the saved file.
  EXPECT_EQ(saved_file_of(record, folder.path(), "/p/1.jpg"), folder.path() / "1_9.jpg");
  EXPECT_EQ(saved_file_of(record, folder.path(), "/p/2.jpg"), folder.path() / "2_1.jpg");
  EXPECT_TRUE(saved_file_of(record, folder.path(), "/p/3.jpg").empty());
  EXPECT_TRUE(saved_file_of(record, folder.path(), "/p/4.jpg").empty());
}

// Only names of the form ".tamberlo-photo-<something>.part" count as leftovers. The name with
// nothing between the dashes and the dot is kept, and so is a part file still registered with
// part_files.
TEST(PartFiles, LeftoversGoButAFileBeingWrittenStays) {
  testing::ScratchFolder folder;
  std::ofstream(folder.path() / ".tamberlo-photo-Ab3xYz.part") << "half a photo";
  std::ofstream(folder.path() / "1_5.jpg") << "a photo";
  std::ofstream(folder.path() / ".tamberlo-photo-.part") << "not one of ours";
  PartFiles part_files;
  // Registered with part_files, so remove_leftovers spares it while it is alive; this makes the
  // four files counted below.
  TemporaryPhotoFile live(folder.path(), &part_files);
  ASSERT_EQ(files_below(folder.path()).size(), 4u);

  // Of the three .part files, only the unregistered one with a non-empty middle is removed, hence
  // 1.
  EXPECT_EQ(part_files.remove_leftovers(folder.path()), 1);

  const std::vector<std::string> left = files_below(folder.path());
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0], ".tamberlo-photo-.part");
  EXPECT_TRUE(is_part_file_name(left[1])) << "the file being written";
  EXPECT_EQ(left[2], "1_5.jpg");
}

// Three levels of 100 characters: beyond MAX_PATH (260), where Windows' C library can no longer
// list a folder. A killed run's leftover there goes all the same.
TEST(PartFiles, LeftoversGoInAFolderBeyondMaxPath) {
  testing::ScratchFolder folder;
  std::filesystem::path deep = folder.path();
  // The three levels alone come to 300 characters, before the scratch folder's own path is added.
  for (const char letter : {'a', 'b', 'c'}) deep /= std::string(100, letter);
  std::error_code error;
  std::filesystem::create_directories(deep, error);
  ASSERT_FALSE(error) << error.message();
  const std::filesystem::path leftover = deep / ".tamberlo-photo-Ab3xYz.part";
  const WriteOutcome planted = replace_plain_file(leftover, "half a photo");
  ASSERT_TRUE(planted.ok()) << planted.reason();

  EXPECT_EQ(PartFiles().remove_leftovers(deep), 1);
  // A limit of 100 bytes is more than the planted content. The failure kind tells a file that is
  // gone apart from one that could not be read.
  const ReadOutcome<std::string> gone = read_plain_file(leftover, 100);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.kind(), ReadFailure::missing);
  // The scratch folder's own clean-up lists folders as the C library does.
  for (std::filesystem::path level = deep; level != folder.path(); level = level.parent_path()) {
    std::filesystem::remove(level, error);
  }
}

// A process ending at once (a second Ctrl+C) takes the photos it is writing with it first.
TEST(PartFiles, OwnFilesGoBeforeAnImmediateEnd) {
  testing::ScratchFolder folder;
  std::ofstream(folder.path() / "1_5.jpg") << "a photo";
  PartFiles part_files;
  // Both files stay alive to the end of the test, so remove_own acts on files still open.
  TemporaryPhotoFile first(folder.path(), &part_files);
  TemporaryPhotoFile second(folder.path(), &part_files);
  ASSERT_EQ(files_below(folder.path()).size(), 3u);

  // It removes only the two registered temporary files and counts them; 1_5.jpg is not one of
  // them.
  EXPECT_EQ(part_files.remove_own(), 2);

#ifndef _WIN32
  // Windows takes a file marked for removal away once its handle closes, as an immediate end
  // closes it.
  EXPECT_EQ(files_below(folder.path()), std::vector<std::string>{"1_5.jpg"});
#endif
}

}  // namespace
}  // namespace tamberlo
