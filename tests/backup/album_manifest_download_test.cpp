// SPDX-License-Identifier: GPL-3.0-or-later
// album.json as the download leaves it in each album folder, against the sample service.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "backup/album_manifest.h"
#include "backup/album_manifest_keeper.h"
#include "backup/backup_check.h"
#include "download/saved_record.h"
#include "download/sha256.h"
#include "download_service_fixture.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;
using testing::album;
using testing::file_bytes;

void write_bytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same number of bytes, other content: only a file that is read again shows it.
void change_keeping_size(const fs::path& file) {
  std::string bytes = file_bytes(file);
  bytes[bytes.size() / 2] ^= 0x5A;
  write_bytes(file, bytes);
}

class AlbumManifestDownloadTest : public testing::DownloadServiceTest {
 protected:
  void SetUp() override {
    start({sample::Owner{"spring", {album("101", "春游 <b>\"一\"</b>", 4, 3000)}}});
    choose_albums("spring");
    plan.options.skip_saved = true;
    context.keeper = &keeper;
  }
  AlbumManifest album_manifest() {
    const KeptFileOutcome<AlbumManifest> file = read_album_manifest(report_folder());
    EXPECT_TRUE(file.ok()) << file.reason();
    return file ? *file : AlbumManifest{};
  }
  fs::path report_folder() {
    // The folder name is the download's business; the one folder below the owner is it.
    for (const auto& entry : fs::directory_iterator(save.path() / "spring")) {
      if (entry.is_directory()) return entry.path();
    }
    return {};
  }
  // Every photo saved, its size and digest those of its file as it is now.
  void expect_photos_as_on_disk(const AlbumManifest& data, int photos) {
    ASSERT_EQ(static_cast<int>(data.photos.size()), photos);
    for (int number = 1; number <= photos; ++number) {
      const AlbumManifestPhoto& photo = data.photos[static_cast<std::size_t>(number - 1)];
      EXPECT_EQ(photo.number, number);
      EXPECT_FALSE(photo.failed);
      EXPECT_EQ(photo.source,
                "http://img.ph.126.net//photo/101/" + std::to_string(number) + ".jpg");
      const std::string bytes = file_bytes(report_folder() / photo.file);
      EXPECT_EQ(photo.size, bytes.size());
      EXPECT_EQ(photo.sha256, sha256_hex(bytes).value());
    }
  }

  AlbumManifestKeeper keeper;
};

TEST_F(AlbumManifestDownloadTest, AfterAFirstRun) {
  ASSERT_TRUE(run_batch().complete());
  const AlbumManifest data = album_manifest();
  EXPECT_EQ(data.format, 1);
  EXPECT_EQ(data.owner, "spring");
  EXPECT_EQ(data.album_id, "101");
  EXPECT_EQ(data.name, "春游 <b>\"一\"</b>");
  EXPECT_EQ(data.listed_count, 4);
  EXPECT_EQ(data.album_page, "http://photo.163.com/spring/#m=1&aid=101&p=1");
  EXPECT_EQ(data.downloaded_at.size(), 20u);
  EXPECT_TRUE(data.downloaded_at.ends_with("Z"));
  expect_photos_as_on_disk(data, 4);
  for (const AlbumManifestPhoto& photo : data.photos) EXPECT_EQ(photo.size, 3000u);
  // The record keeps the same digests, for the next run.
  const SavedRecord record = read_saved_record(report_folder());
  ASSERT_EQ(record.entries.size(), 4u);
  EXPECT_EQ(record.entries[2].sha256, data.photos[2].sha256);
  EXPECT_TRUE(check_backup(save.path() / "spring").whole());
}

// A rerun takes sizes and digests of the photos it passes over from the record: a file changed
// behind the record's back (same size) keeps its recorded digest, which is how the backup
// check then finds it.
TEST_F(AlbumManifestDownloadTest, ARerunTakesDigestsFromTheRecord) {
  ASSERT_TRUE(run_batch().complete());
  const AlbumManifest first = album_manifest();
  change_keeping_size(report_folder() / first.photos[1].file);
  service->clear_received();

  const DownloadReport again = run_batch();
  EXPECT_EQ(again.photos_skipped, 4);
  EXPECT_TRUE(photo_requests().empty());
  const AlbumManifest second = album_manifest();
  ASSERT_EQ(second.photos.size(), 4u);
  for (std::size_t at = 0; at < 4; ++at) {
    EXPECT_EQ(second.photos[at].file, first.photos[at].file);
    EXPECT_EQ(second.photos[at].sha256, first.photos[at].sha256);
  }
  const BackupCheck check = check_backup(report_folder());
  ASSERT_EQ(check.albums.at(0).findings.size(), 1u);
  EXPECT_EQ(check.albums[0].findings[0].file.bytes, first.photos[1].file);
  EXPECT_EQ(check.albums[0].findings[0].fault, PhotoFault::content_changed);
}

// A record an older version wrote has no digests: each file is read once, its digest recorded
// then, and a later run takes it from the record.
TEST_F(AlbumManifestDownloadTest, AnOldRecordWithoutDigests) {
  ASSERT_TRUE(run_batch().complete());
  const AlbumManifest first = album_manifest();
  std::string old_record = "tamberlo saved photos 1\n";
  for (const SavedPhotoEntry& entry : read_saved_record(report_folder()).entries) {
    old_record +=
        std::to_string(entry.size) + "\t" + entry.file_name + "\t" + entry.photo_path + "\n";
  }
  write_bytes(report_folder() / kSavedRecordName, old_record);
  service->clear_received();

  EXPECT_EQ(run_batch().photos_skipped, 4);
  EXPECT_TRUE(photo_requests().empty());
  expect_photos_as_on_disk(album_manifest(), 4);
  EXPECT_EQ(album_manifest().photos[3].sha256, first.photos[3].sha256);
  const SavedRecord record = read_saved_record(report_folder());
  EXPECT_EQ(record.bad_lines, 0);
  for (const AlbumManifestPhoto& photo : first.photos) {
    const SavedPhotoEntry* entry = saved_entry_of(
        record, report_folder(), "/photo/101/" + std::to_string(photo.number) + ".jpg");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sha256, photo.sha256);
  }

  // Now recorded: not read again.
  change_keeping_size(report_folder() / first.photos[0].file);
  run_batch();
  EXPECT_EQ(album_manifest().photos[0].sha256, first.photos[0].sha256);
}

struct FailureCase {
  const char* what;
  void (*fault)(sample::SampleService&);
  int failed_photo;  // 0: none fails
  const char* reason;
  const char* source_host;
};

TEST_F(AlbumManifestDownloadTest, FailedPhotosAndWhereEachCameFrom) {
  const FailureCase cases[] = {
      {"a blank entry in the album data",
       [](sample::SampleService& s) { s.faults().blank_photo_entry = 2; }, 2,
       "相册数据中的照片地址为空", ""},
      {"an HTML page for every photo",
       [](sample::SampleService& s) { s.faults().photo_as_html = true; }, -1, "不是图片",
       "http://img.ph.126.net/"},
      {"the primary host without the photos",
       [](sample::SampleService& s) { s.faults().primary_image_404 = true; }, 0, "",
       "http://img1.ph.126.net/"},
  };
  for (const FailureCase& c : cases) {
    fs::remove_all(save.path() / "spring");
    service->faults().blank_photo_entry = 0;
    service->faults().photo_as_html = false;
    service->faults().primary_image_404 = false;
    c.fault(*service);
    plan.options.photo_attempts = 1;
    run_batch();
    const AlbumManifest data = album_manifest();
    ASSERT_EQ(data.photos.size(), 4u) << c.what;
    for (const AlbumManifestPhoto& photo : data.photos) {
      const bool fails = c.failed_photo == -1 || c.failed_photo == photo.number;
      EXPECT_EQ(photo.failed, fails) << c.what << ", photo " << photo.number;
      if (fails) {
        EXPECT_EQ(photo.reason, c.reason) << c.what;
        EXPECT_TRUE(photo.file.empty());
        if (*c.source_host == '\0') EXPECT_EQ(photo.source, "") << c.what;
      } else {
        EXPECT_EQ(photo.size, 3000u);
        EXPECT_TRUE(is_sha256_hex(photo.sha256));
      }
      if (*c.source_host != '\0') EXPECT_TRUE(photo.source.starts_with(c.source_host)) << c.what;
    }
  }
}

// Albums at once: each album's worker writes its own folder's album.json.
TEST_F(AlbumManifestDownloadTest, EveryAlbumOfABatchWithAlbumsAtOnce) {
  service.reset();
  start({sample::Owner{"spring",
                       {album("101", "甲", 3), album("102", "乙", 2), album("103", "丙", 5)}}});
  plan.albums.clear();
  choose_albums("spring");
  plan.options.albums_at_once = 3;
  ASSERT_TRUE(run_batch().complete());
  const BackupCheck check = check_backup(save.path() / "spring");
  ASSERT_EQ(check.albums.size(), 3u);
  EXPECT_TRUE(check.whole());
  EXPECT_EQ(check.photos_checked, 10);
  for (const AlbumCheck& album : check.albums) EXPECT_TRUE(album.from_record == false);
}

}  // namespace
}  // namespace tamberlo
