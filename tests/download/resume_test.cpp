// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "download/saved_record.h"
#include "download_service_fixture.h"

// A backup run that finds the album folder of an earlier run: what is saved and still whole is
// not asked for again, whatever number it has in the album today.
namespace tamberlo {
namespace {

using testing::album;
using testing::file_bytes;
using testing::files_below;
using testing::photo_path_of;

class ResumedDownload : public testing::DownloadServiceTest {
 protected:
  void SetUp() override {
    start({sample::Owner{"spring", {album("101", "春游", 5)}}});
    choose_albums("spring");
    plan.options.skip_saved = true;
    folder = album_folder("spring", "春游5");
  }
  // The photo paths asked for since the last call, primary host only.
  std::vector<std::string> photos_asked() {
    std::vector<std::string> paths;
    for (const std::string& request : photo_requests()) {
      // The primary image host is asked with two slashes in front of the path.
      paths.push_back(request.substr(request.find_first_not_of('/', request.find('/')) - 1));
    }
    service->clear_received();
    return paths;
  }
  std::vector<std::string> photo_files() const {
    std::vector<std::string> photos;
    for (const auto& name : files_below(folder)) {
      if (name.ends_with(".jpg")) photos.push_back(name);
    }
    return photos;
  }
  std::string log() const { return observer.log_utf8(); }

  std::filesystem::path folder;
};

TEST_F(ResumedDownload, AFullySavedAlbumIsNotAskedForAgain) {
  ASSERT_TRUE(run_batch().complete());
  const std::vector<std::string> first = photo_files();
  ASSERT_EQ(first.size(), 5u);
  photos_asked();

  const DownloadReport again = run_batch();

  EXPECT_TRUE(again.complete());
  EXPECT_EQ(again.photos_saved, 0);
  EXPECT_EQ(again.photos_skipped, 5);
  EXPECT_TRUE(photos_asked().empty());
  EXPECT_EQ(photo_files(), first) << "no second copy";
  EXPECT_EQ(observer.count("photo_skipped 3 3_3.jpg"), 1);
  EXPECT_NE(log().find("已跳过已保存的照片5张\r\n---完成相册《春游5》下载"), std::string::npos)
      << log();
  EXPECT_NE(log().find("-------全部下载完毕--------\r\n\r\n共保存照片0张，失败0张，"
                       "已跳过已保存的照片5张\r\n\r\n"),
            std::string::npos)
      << log();
  EXPECT_EQ(pacing.count(100), 5) << "no pause for a photo not asked for";
}

TEST_F(ResumedDownload, PhotosAddedAtTheFrontAreTheOnlyOnesFetched) {
  service->faults().hide_first_photos = 2;
  const DownloadReport first = run_batch();
  ASSERT_EQ(first.photos_saved, 3);
  // The album list still says 5: the data naming 3 is said in the log.
  EXPECT_NE(log().find("相册《春游》列出5张照片，相册数据中找到3张\r\n"), std::string::npos) << log();
  EXPECT_EQ(photo_files(), (std::vector<std::string>{"1_1.jpg", "2_2.jpg", "3_3.jpg"}));
  photos_asked();

  service->faults().hide_first_photos = 0;
  const DownloadReport second = run_batch();

  EXPECT_EQ(second.photos_saved, 2);
  EXPECT_EQ(second.photos_skipped, 3);
  EXPECT_EQ(photos_asked(),
            (std::vector<std::string>{photo_path_of("101", 1), photo_path_of("101", 2)}));
  // The new photos take their numbers in the album as it is now; nothing is replaced.
  EXPECT_EQ(photo_files(), (std::vector<std::string>{"1_1.jpg", "1_4.jpg", "2_2.jpg", "2_5.jpg",
                                                     "3_3.jpg"}));
  EXPECT_NE(file_bytes(folder / "1_4.jpg").find(photo_path_of("101", 1)), std::string::npos);
  EXPECT_NE(file_bytes(folder / "1_1.jpg").find(photo_path_of("101", 3)), std::string::npos);
}

TEST_F(ResumedDownload, ADeletedAndATruncatedFileAreFetchedAgainBesideWhatIsThere) {
  ASSERT_TRUE(run_batch().complete());
  photos_asked();
  std::filesystem::remove(folder / "2_2.jpg");
  const std::string fourth = file_bytes(folder / "4_4.jpg");
  std::filesystem::resize_file(folder / "4_4.jpg", fourth.size() / 2);

  const DownloadReport again = run_batch();

  EXPECT_EQ(again.photos_saved, 2);
  EXPECT_EQ(again.photos_skipped, 3);
  EXPECT_EQ(photos_asked(),
            (std::vector<std::string>{photo_path_of("101", 2), photo_path_of("101", 4)}));
  EXPECT_EQ(photo_files(), (std::vector<std::string>{"1_1.jpg", "2_6.jpg", "3_3.jpg", "4_4.jpg",
                                                     "4_7.jpg", "5_5.jpg"}));
  EXPECT_EQ(std::filesystem::file_size(folder / "4_4.jpg"), fourth.size() / 2)
      << "the short file is left as the user has it";
  EXPECT_EQ(file_bytes(folder / "4_7.jpg"), fourth);

  // The third run finds every photo whole.
  EXPECT_EQ(run_batch().photos_skipped, 5);
  EXPECT_TRUE(photos_asked().empty());
}

TEST_F(ResumedDownload, ABadLineInTheRecordCostsOnlyThatLine) {
  ASSERT_TRUE(run_batch().complete());
  photos_asked();
  std::ofstream(folder / kSavedRecordName, std::ios::app) << "this is not an entry\n";

  const DownloadReport again = run_batch();

  EXPECT_TRUE(again.complete());
  EXPECT_EQ(again.photos_saved, 0);
  EXPECT_EQ(again.photos_skipped, 5);
  EXPECT_TRUE(photos_asked().empty());
  EXPECT_EQ(photo_files().size(), 5u);
  EXPECT_NE(log().find("已保存照片的记录中有1行无法识别，已略去：" +
                       (folder / kSavedRecordName).string() + "\r\n"),
            std::string::npos)
      << log();
}

TEST_F(ResumedDownload, ARecordThatIsADirectoryIsToldAndThePhotosAreStillSaved) {
  std::filesystem::create_directories(folder / kSavedRecordName);

  const DownloadReport report = run_batch();

  EXPECT_EQ(report.photos_saved, 5);
  EXPECT_EQ(report.photos_failed, 0);
  EXPECT_EQ(photo_files().size(), 5u);
  EXPECT_NE(log().find("已保存照片的记录已损坏，不予采用：" + (folder / kSavedRecordName).string() +
                       "："),
            std::string::npos)
      << log();
  EXPECT_NE(log().find("已保存照片的记录无法写入：" + (folder / kSavedRecordName).string()),
            std::string::npos)
      << log();
}

// Whatever happened to the record, a rerun never adds a second copy of a photo still there:
// the copy with the same bytes is taken as the photo and recorded again.
struct LostRecordCase {
  const char* title;
  void (*lose)(const std::filesystem::path& record);
};

class LostRecord : public ResumedDownload, public ::testing::WithParamInterface<LostRecordCase> {};

TEST_P(LostRecord, ARerunAddsNoDuplicate) {
  ASSERT_TRUE(run_batch().complete());
  const std::vector<std::string> first = photo_files();
  photos_asked();
  GetParam().lose(folder / kSavedRecordName);

  const DownloadReport again = run_batch();

  EXPECT_TRUE(again.complete());
  EXPECT_EQ(again.photos_saved, 0);
  EXPECT_EQ(again.photos_skipped, 5);
  EXPECT_EQ(photo_files(), first) << "no second copy";
  const SavedRecord record = read_saved_record(folder);
  EXPECT_FALSE(record.damaged);
  EXPECT_EQ(record.entries.size(), 5u) << "recorded again";
  // The third run needs to ask for nothing.
  photos_asked();
  EXPECT_EQ(run_batch().photos_skipped, 5);
  EXPECT_TRUE(photos_asked().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LostRecord,
    ::testing::Values(
        LostRecordCase{"deleted", [](const auto& record) { std::filesystem::remove(record); }},
        LostRecordCase{"emptied",
                       [](const auto& record) { std::ofstream(record, std::ios::trunc); }},
        LostRecordCase{"refused",
                       [](const auto& record) { std::ofstream(record) << "not a record\n"; }}),
    [](const auto& info) { return std::string(info.param.title); });

// A backup laid out by the program before folder names were held to what Windows accepts: the
// owner and album folders as it named them, its record as it wrote it. A name that was valid
// then is the same today, so the backup is recognised and nothing is fetched again.
TEST_F(ResumedDownload, ABackupOfTheEarlierProgramIsSkippedAsSaved) {
  ASSERT_TRUE(run_batch().complete());
  std::vector<std::pair<std::string, std::string>> photos;  // photo path, bytes
  for (int number = 1; number <= 5; ++number) {
    const SavedRecord record = read_saved_record(folder);
    const SavedPhotoEntry* entry = saved_entry_of(record, folder, photo_path_of("101", number));
    ASSERT_NE(entry, nullptr);
    photos.emplace_back(photo_path_of("101", number), file_bytes(folder / entry->file_name));
  }
  std::filesystem::remove_all(save.path() / "spring");
  photos_asked();

  const std::filesystem::path earlier = save.path() / "spring" / std::u8string(u8"春游5");
  std::filesystem::create_directories(earlier);
  std::string record = "tamberlo saved photos 1\n";
  for (std::size_t at = 0; at < photos.size(); ++at) {
    const std::string name = std::to_string(at + 1) + "_" + std::to_string(4000 + at) + ".jpg";
    std::ofstream(earlier / name, std::ios::binary) << photos[at].second;
    record += std::to_string(photos[at].second.size()) + "\t" + name + "\t" + photos[at].first +
              "\n";
  }
  std::ofstream(earlier / kSavedRecordName, std::ios::binary) << record;
  ASSERT_EQ(folder, earlier);

  const DownloadReport again = run_batch();

  EXPECT_TRUE(again.complete());
  EXPECT_EQ(again.photos_saved, 0);
  EXPECT_EQ(again.photos_skipped, 5);
  EXPECT_TRUE(photos_asked().empty());
  EXPECT_EQ(photo_files().size(), 5u) << "no second copy";
}

TEST_F(ResumedDownload, APhotoWhoseBytesChangedIsSavedBesideTheOldCopy) {
  ASSERT_TRUE(run_batch().complete());
  std::filesystem::remove(folder / kSavedRecordName);
  {
    // Same size, other bytes: not the same photo.
    const std::string bytes = file_bytes(folder / "2_2.jpg");
    std::ofstream(folder / "2_2.jpg", std::ios::binary) << std::string(bytes.size(), 'x');
  }

  const DownloadReport again = run_batch();

  EXPECT_EQ(again.photos_saved, 1);
  EXPECT_EQ(again.photos_skipped, 4);
  EXPECT_EQ(photo_files().size(), 6u);
}

TEST_F(ResumedDownload, LeftoverTemporaryFilesOfAKilledRunAreRemoved) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / ".tamberlo-photo-k1lled.part") << "half a photo";

  const DownloadReport report = run_batch();

  EXPECT_EQ(report.photos_saved, 5);
  EXPECT_EQ(files_below(folder),
            (std::vector<std::string>{"1_1.jpg", "2_2.jpg", "3_3.jpg", "4_4.jpg", "5_5.jpg"}));
}

TEST_F(ResumedDownload, WithoutSkippingEveryPhotoIsFetchedAnew) {
  ASSERT_TRUE(run_batch().complete());
  photos_asked();
  plan.options.skip_saved = false;

  const DownloadReport again = run_batch();

  EXPECT_EQ(again.photos_saved, 5);
  EXPECT_EQ(again.photos_skipped, 0);
  EXPECT_EQ(photos_asked().size(), 5u);
  EXPECT_EQ(photo_files().size(), 10u);
}

}  // namespace
}  // namespace tamberlo
