// SPDX-License-Identifier: GPL-3.0-or-later
// Backups run after run while the owner changes albums in between, against the sample service:
// each album followed by its id into the folder of its first backup, nothing the service
// dropped forgotten, and what the backup keeps for the owner (owner.json) repaired when damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "backup/album_manifest.h"
#include "backup/album_manifest_keeper.h"
#include "backup/owner_manifest.h"
#include "download_service_fixture.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;
using testing::album;
using testing::file_bytes;

class BackupHistoryTest : public testing::DownloadServiceTest {
 protected:
  void SetUp() override {
    owners = {sample::Owner{"spring", {album("101", "春游", 4, 3000), album("102", "家人", 2)}}};
    start_service();
    plan.options.skip_saved = true;
    context.keeper = &keeper;
  }
  void start_service() {
    start(owners);
    plan.albums.clear();
    choose_albums("spring");
    plan.listed_albums = plan.albums;
    log_start = observer.log_utf8().size();
  }
  // The owner changes the albums; the next batch meets them as the service gives them now.
  void owner_changes(const sample::OwnerChanges& changes) {
    sample::Fixture fixture;
    fixture.owners = owners;
    sample::apply_owner_changes(fixture, changes);
    owners = fixture.owners;
    start_service();
  }
  fs::path owner_folder() const { return save.path() / "spring"; }
  std::vector<std::string> album_folders() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(owner_folder())) {
      if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every regular file below the owner folder, with its bytes.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(owner_folder())) {
      if (entry.is_regular_file()) {
        found[fs::relative(entry.path(), owner_folder()).string()] = file_bytes(entry.path());
      }
    }
    return found;
  }
  AlbumManifest album_manifest(const std::string& folder) {
    const KeptFileOutcome<AlbumManifest> file = read_album_manifest(owner_folder() / folder);
    EXPECT_TRUE(file.ok()) << file.reason();
    return file ? *file : AlbumManifest{};
  }
  OwnerManifest manifest() {
    const KeptFileOutcome<OwnerManifest> file = read_owner_manifest(owner_folder());
    EXPECT_TRUE(file.ok()) << file.reason();
    return file ? *file : OwnerManifest{};
  }
  // Every file the first run left is still there with its bytes (album.json, owner.json and
  // the record are rewritten or grown by every run).
  void expect_files_kept(const std::map<std::string, std::string>& before) {
    const std::map<std::string, std::string> now = files();
    for (const auto& [name, bytes] : before) {
      if (name.ends_with("album.json") || name.ends_with("owner.json") ||
          name.ends_with(".tamberlo-saved-photos")) {
        EXPECT_TRUE(now.contains(name)) << name;
        continue;
      }
      ASSERT_TRUE(now.contains(name)) << name;
      EXPECT_EQ(now.at(name), bytes) << name;
    }
  }

  // The log since the service was last started: this batch's.
  std::string run_log() const { return observer.log_utf8().substr(log_start); }

  std::vector<sample::Owner> owners;
  AlbumManifestKeeper keeper;
  std::size_t log_start = 0;
};

TEST_F(BackupHistoryTest, APhotoAddedIsTheOnlyOneAskedForAndGoesIntoTheFirstFolder) {
  ASSERT_TRUE(run_batch().complete()) << run_log();
  ASSERT_EQ(album_folders(), (std::vector<std::string>{"家人2", "春游4"}));
  const auto first = files();

  owner_changes({.photo_added_to = {"101"}});
  const DownloadReport again = run_batch();
  EXPECT_TRUE(again.complete()) << run_log();
  const std::vector<std::string> asked = photo_requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].ends_with("/photo/spring/101/5.jpg")) << asked[0];
  EXPECT_EQ(album_folders(), (std::vector<std::string>{"家人2", "春游4"}));
  expect_files_kept(first);
  const AlbumManifest data = album_manifest("春游4");
  ASSERT_EQ(data.photos.size(), 5u);
  EXPECT_EQ(data.listed_count, 5);
  EXPECT_FALSE(data.photos[4].failed);
  EXPECT_TRUE(fs::is_regular_file(owner_folder() / "春游4" / data.photos[4].file));
  const std::string log = run_log();
  EXPECT_NE(log.find("相册《春游》仍保存在文件夹《春游4》"), std::string::npos) << log;
  EXPECT_NE(log.find("相册《春游》：新保存 1 张照片"), std::string::npos) << log;
  // The log ends with what changed.
  EXPECT_GT(log.find("与上次备份相比："), log.find("全部下载完毕")) << log;
}

TEST_F(BackupHistoryTest, AfterARenameAndADeletionOneFolderPerAlbumAndNothingForgotten) {
  ASSERT_TRUE(run_batch().complete()) << run_log();
  const auto first = files();
  const AlbumManifest before = album_manifest("春游4");

  owner_changes({.photo_deleted = {{"101", 2}}, .renamed = {{"101", "秋游"}}});
  ASSERT_TRUE(run_batch().complete()) << run_log();
  EXPECT_TRUE(photo_requests().empty());
  EXPECT_EQ(album_folders(), (std::vector<std::string>{"家人2", "春游4"}));
  expect_files_kept(first);

  const AlbumManifest data = album_manifest("春游4");
  EXPECT_EQ(data.name, "秋游");
  ASSERT_EQ(data.photos.size(), 4u);
  // The three the service names, then the one it dropped, still with its file and digest.
  const AlbumManifestPhoto& dropped = data.photos[3];
  EXPECT_EQ(dropped.file, before.photos[1].file);
  EXPECT_EQ(dropped.sha256, before.photos[1].sha256);
  EXPECT_EQ(dropped.last_seen, before.downloaded_at);
  for (std::size_t at = 0; at < 3; ++at) EXPECT_FALSE(data.photos[at].gone_from_service());

  const std::string log = run_log();
  EXPECT_NE(log.find("相册《秋游》（原《春游》）仍保存在文件夹《春游4》"), std::string::npos)
      << log;
  EXPECT_NE(log.find("相册《秋游》：原名《春游》，1 张照片已不在服务上（仍保留）"),
            std::string::npos)
      << log;
  const OwnerManifest owner = manifest();
  const OwnerAlbum* entry = owner.find("101");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "秋游");
  EXPECT_EQ(entry->folder, "春游4");
  EXPECT_EQ(entry->last_changes.renamed_from, "春游");
  EXPECT_EQ(entry->last_changes.photos_gone, 1);

  // A third run: the dropped photo stays marked since it was last seen, and is not told again.
  start_service();
  ASSERT_TRUE(run_batch().complete());
  const AlbumManifest third = album_manifest("春游4");
  ASSERT_EQ(third.photos.size(), 4u);
  EXPECT_EQ(third.photos[3].last_seen, before.downloaded_at);
  EXPECT_NE(run_log().find("与上次备份相比没有变化"), std::string::npos);
}

// The service keeps the photos' descriptions and sizes in pixels; so does album.json.
TEST_F(BackupHistoryTest, WhatTheServiceTellsOfAPhotoIsKept) {
  ASSERT_TRUE(run_batch().complete());
  const AlbumManifest data = album_manifest("春游4");
  ASSERT_EQ(data.photos.size(), 4u);
  EXPECT_EQ(data.photos[2].description, "spring 第3张");
  EXPECT_EQ(data.photos[2].width, 96);
  EXPECT_EQ(data.photos[2].height, 64);
  EXPECT_EQ(data.photos[2].path, "/photo/101/3.jpg");
}

TEST_F(BackupHistoryTest, AnAlbumTheListNoLongerNamesStaysMarked) {
  ASSERT_TRUE(run_batch().complete());
  owners[0].albums.pop_back();  // the owner deleted 家人
  start_service();
  ASSERT_TRUE(run_batch().complete()) << run_log();
  EXPECT_EQ(album_folders(), (std::vector<std::string>{"家人2", "春游4"}));
  const OwnerManifest owner = manifest();
  ASSERT_EQ(owner.albums.size(), 2u);
  EXPECT_EQ(owner.albums[0].album_id, "101");  // listed ones first
  EXPECT_TRUE(owner.albums[0].missing_since.empty());
  EXPECT_EQ(owner.albums[1].album_id, "102");
  EXPECT_FALSE(owner.albums[1].missing_since.empty());
  EXPECT_EQ(owner.albums[1].folder, "家人2");
  EXPECT_NE(run_log().find("相册《家人》已不在相册列表中（仍保留在文件夹《家人2》）"),
            std::string::npos)
      << run_log();
}

// A backup the earlier program made has no album.json and no owner.json: its folders are found
// by the photos their records name, even after a rename, and nothing is asked for again.
TEST_F(BackupHistoryTest, ABackupOfTheEarlierProgramIsAdopted) {
  context.keeper = nullptr;
  ASSERT_TRUE(run_batch().complete());
  ASSERT_FALSE(fs::exists(owner_folder() / "春游4" / kAlbumManifestName));
  const auto first = files();

  context.keeper = &keeper;
  owner_changes({.renamed = {{"101", "秋游"}}});
  ASSERT_TRUE(run_batch().complete()) << run_log();
  EXPECT_TRUE(photo_requests().empty());
  EXPECT_EQ(album_folders(), (std::vector<std::string>{"家人2", "春游4"}));
  expect_files_kept(first);
  EXPECT_EQ(album_manifest("春游4").album_id, "101");
  EXPECT_EQ(manifest().find("101")->folder, "春游4");
  EXPECT_NE(run_log().find("相册《秋游》仍保存在文件夹《春游4》"), std::string::npos) << run_log();
}

TEST_F(BackupHistoryTest, ADamagedOwnerManifestIsSetAsideAndRebuilt) {
  ASSERT_TRUE(run_batch().complete());
  std::ofstream(owner_folder() / kOwnerManifestName) << "{\"format\": 1, \"albums\": [";
  owner_changes({.renamed = {{"101", "秋游"}}});
  ASSERT_TRUE(run_batch().complete()) << run_log();
  EXPECT_NE(run_log().find("相册清单已损坏，不予采用（不是 JSON），已改名为 owner.json.damaged-"),
            std::string::npos)
      << run_log();
  int set_aside = 0;
  for (const auto& entry : fs::directory_iterator(owner_folder())) {
    if (!entry.path().filename().string().starts_with("owner.json.damaged-")) continue;
    ++set_aside;
    EXPECT_EQ(file_bytes(entry.path()), "{\"format\": 1, \"albums\": [");
  }
  EXPECT_EQ(set_aside, 1);
  // Rebuilt from the album folders, the renamed album still found in its first folder.
  EXPECT_EQ(album_folders(), (std::vector<std::string>{"家人2", "春游4"}));
  const OwnerManifest owner = manifest();
  ASSERT_EQ(owner.albums.size(), 2u);
  EXPECT_EQ(owner.find("101")->folder, "春游4");
  EXPECT_EQ(owner.find("101")->name, "秋游");
}

// A link planted under album.json or owner.json is never written through: it is set aside as
// itself, told, and what it points at stays as it was.
TEST_F(BackupHistoryTest, PlantedLinksAreRefused) {
  ASSERT_TRUE(run_batch().complete());
  const fs::path outside = save.path() / "victim.conf";
  std::ofstream(outside) << "keep me";
  for (const fs::path& file :
       {owner_folder() / "春游4" / kAlbumManifestName, owner_folder() / kOwnerManifestName}) {
    fs::remove(file);
    fs::create_symlink(outside, file);
  }
  start_service();
  const DownloadReport again = run_batch();
  EXPECT_TRUE(again.complete()) << run_log();
  EXPECT_EQ(file_bytes(outside), "keep me");
  const std::string log = run_log();
  EXPECT_NE(log.find("相册数据已损坏，不予采用（不是普通文件）"), std::string::npos) << log;
  EXPECT_NE(log.find("相册清单已损坏，不予采用（不是普通文件）"), std::string::npos) << log;
  EXPECT_TRUE(
      fs::is_regular_file(fs::symlink_status(owner_folder() / "春游4" / kAlbumManifestName)));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(owner_folder() / kOwnerManifestName)));
  EXPECT_EQ(album_manifest("春游4").photos.size(), 4u);
}

// The photos are safe, but a backup whose album data cannot be written is not whole.
TEST_F(BackupHistoryTest, AlbumDataThatCannotBeWrittenMakesTheBatchNotWhole) {
  ASSERT_TRUE(run_batch().complete());
  // Where album.json is written first, a folder: the system refuses it, even to root.
  fs::create_directory(owner_folder() / "春游4" / "album.json.new");
  start_service();
  const DownloadReport again = run_batch();
  EXPECT_FALSE(again.complete());
  EXPECT_EQ(again.albums_not_kept, 1);
  const std::string log = run_log();
  EXPECT_NE(log.find("相册数据无法写入"), std::string::npos) << log;
  EXPECT_EQ(log.find("全部下载完毕"), std::string::npos) << log;
  EXPECT_NE(log.find("1个相册的相册数据或已保存照片的记录无法写入"), std::string::npos) << log;
}

}  // namespace
}  // namespace tamberlo
