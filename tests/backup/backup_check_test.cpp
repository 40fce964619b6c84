// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/backup_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "backup/album_manifest.h"
#include "backup/backup_log.h"
#include "backup/check_json.h"
#include "backup/owner_manifest.h"
#include "download/saved_record.h"
#include "download/sha256.h"
#include "support/sandbox.h"
#include "test_pictures.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;

// Reads the file whole as bytes; a file that cannot be opened gives an empty string.
std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the parent folders first and truncates, so it serves both for new files and for
// overwriting.
void write_bytes(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Folder names are UTF-8 in the tests, as on Linux; on Windows a path takes them through char8_t.
fs::path utf8(std::string_view name) { return path_from_utf8(name); }

// An owner folder with two albums of three photos each, as a download leaves them.
class BackupCheckTest : public test::SandboxTest {
 protected:
  // The check lists 家人3 before 春游3, the order AWholeBackup expects.
  void SetUp() override {
    make_album("春游3", 3);
    make_album("家人3", 3);
  }
  // Writes each photo and records its size and SHA-256 in album.json, so a fresh album checks
  // whole. An empty owner_folder means the demo owner folder.
  void make_album(const std::string& name, int photos, const fs::path& owner_folder = {}) {
    const fs::path owner = owner_folder.empty() ? this->owner() : owner_folder;
    AlbumManifest data;
    data.owner = "demo";
    data.album_id = "1";
    data.name = name;
    data.listed_count = photos;
    for (int number = 1; number <= photos; ++number) {
      // whole_jpeg(n) gives n bytes, so photo 2 is 1002 bytes, the size the size_changed lines
      // below expect.
      const std::string bytes = testing::whole_jpeg(1000 + static_cast<std::size_t>(number));
      AlbumManifestPhoto photo;
      photo.number = number;
      // The name is number_7.jpg; photo() builds the same name.
      photo.file = std::to_string(number) + "_7.jpg";
      photo.size = bytes.size();
      // value() assumes the digest was computed.
      photo.sha256 = sha256_hex(bytes).value();
      write_bytes(owner / utf8(name) / photo.file, bytes);
      data.photos.push_back(photo);
    }
    // ASSERT in a void helper returns only from the helper; the test itself goes on.
    ASSERT_TRUE(write_album_manifest(owner / utf8(name), data).ok());
  }
  fs::path owner() const { return sandbox / "demo"; }
  // Always a photo of 家人3, the album the damage tests spoil.
  fs::path photo(int number) const {
    return owner() / utf8("家人3") / (std::to_string(number) + "_7.jpg");
  }
  // The log lines are GBK; they are turned into UTF-8 to compare with the literals.
  static std::string line(const AlbumCheck& album) {
    return gbk_to_utf8(backup_log::album_check_line(album));
  }
  // The finding lines of a check, one after another.
  static std::string findings(const BackupCheck& check) {
    std::string text;
    for (const backup_log::FindingLine& finding : backup_log::finding_lines(check)) {
      text += gbk_to_utf8(finding.line) + "\n";
    }
    return text;
  }
};

TEST_F(BackupCheckTest, AWholeBackup) {
  const BackupCheck check = check_backup(owner());
  ASSERT_TRUE(check.is_backup);
  EXPECT_TRUE(check.whole());
  ASSERT_EQ(check.albums.size(), 2u);
  // photos_checked adds across albums: 2 albums of 3 photos give 6.
  EXPECT_EQ(check.photos_checked, 6);
  EXPECT_EQ(line(check.albums[0]), "家人3：完好，已检查 3 张照片");
  EXPECT_EQ(line(check.albums[1]), "春游3：完好，已检查 3 张照片");
  EXPECT_EQ(findings(check), "");
  EXPECT_EQ(check.verdict(), CheckVerdict::whole);
  // Six photos of about 1 KB round to 0.0 MB.
  EXPECT_EQ(gbk_to_utf8(backup_log::check_total(check)),
            "共检查 2 个相册、6 张照片（0.0 MB）：2 个完好，0 个有问题");
  // One album folder alone is a backup too.
  EXPECT_TRUE(check_backup(owner() / utf8("春游3")).whole());
}

// One way of spoiling a photo, with the fault and the finding line it must give.
struct Damage {
  const char* what;
  std::function<void(const fs::path&)> damage;
  PhotoFault fault;
  const char* line;
};

TEST_F(BackupCheckTest, FindsWhatChanged) {
  // Each case spoils 2_7.jpg of 家人3, and the loop puts it back afterwards, so no case sees
  // another's damage.
  const Damage cases[] = {
      {"a deleted photo", [](const fs::path& file) { fs::remove(file); }, PhotoFault::missing,
       "家人3：2_7.jpg 缺失"},
      {"a changed byte",
       [](const fs::path& file) {
         // Flipping one bit keeps the size at 1002, so only the digest differs: content_changed,
         // not size_changed.
         std::string bytes = read_bytes(file);
         bytes[500] ^= 1;
         write_bytes(file, bytes);
       },
       PhotoFault::content_changed, "家人3：2_7.jpg 内容改变（SHA-256 不同）"},
      {"a truncated photo",
       [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) - 100); },
       PhotoFault::size_changed, "家人3：2_7.jpg 大小改变（应为 1002 字节，现为 902 字节）"},
      {"a grown photo",
       [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) + 1); },
       PhotoFault::size_changed, "家人3：2_7.jpg 大小改变（应为 1002 字节，现为 1003 字节）"},
      {"a folder in its place",
       [](const fs::path& file) {
         // A directory of the same name gives not_regular, not missing.
         fs::remove(file);
         fs::create_directory(file);
       },
       PhotoFault::not_regular, "家人3：2_7.jpg 不是普通文件"},
  };
  for (const Damage& c : cases) {
    // Kept so the loop can restore the photo after the damage.
    const std::string original = read_bytes(photo(2));
    c.damage(photo(2));
    // 家人3 sorts first, so it is albums[0]; 春游3 must stay whole.
    const BackupCheck check = check_backup(owner());
    EXPECT_FALSE(check.whole()) << c.what;
    ASSERT_EQ(check.albums.size(), 2u);
    ASSERT_EQ(check.albums[0].findings.size(), 1u) << c.what;
    EXPECT_EQ(check.albums[0].findings[0].fault, c.fault) << c.what;
    EXPECT_EQ(findings(check), std::string(c.line) + "\n");
    EXPECT_EQ(line(check.albums[0]), "家人3：有 1 处问题，已检查 3 张照片");
    EXPECT_EQ(check.verdict(), CheckVerdict::damaged) << c.what;
    EXPECT_TRUE(check.albums[1].whole()) << c.what;
    EXPECT_EQ(gbk_to_utf8(backup_log::check_total(check)),
              "共检查 2 个相册、6 张照片（0.0 MB）：1 个完好，1 个有问题")
        << c.what;
    // remove_all, since the directory case left a folder in the photo's place.
    fs::remove_all(photo(2));
    write_bytes(photo(2), original);
  }
}

// Bytes that are no whole picture but match the records: the download saved a broken photo
// (or the record was written to match); the check still tells it.
TEST_F(BackupCheckTest, FindsABrokenPictureTheRecordsMatch) {
  // The first 900 bytes of a 1000-byte JPEG are not a whole picture.
  const std::string broken = testing::whole_jpeg(1000).substr(0, 900);
  write_bytes(photo(1), broken);
  KeptFileOutcome<AlbumManifest> file = read_album_manifest(owner() / utf8("家人3"));
  ASSERT_TRUE(file.ok()) << file.reason();
  // The manifest is made to match the broken bytes, so size and digest agree and only the
  // picture-structure check can find it.
  file->photos[0].size = broken.size();
  file->photos[0].sha256 = sha256_hex(broken).value();
  ASSERT_TRUE(write_album_manifest(owner() / utf8("家人3"), *file).ok());
  // The album folder is checked directly, not through the owner folder.
  const BackupCheck check = check_backup(owner() / utf8("家人3"));
  EXPECT_FALSE(check.whole());
  EXPECT_EQ(findings(check), "家人3：1_7.jpg 图片结构不完整\n");
}

TEST_F(BackupCheckTest, DamagedAlbumDataIsToldAndTheRecordUsed) {
  // The manifest is cut short, so it does not parse and the check falls back to the saved-photo
  // record.
  write_bytes(owner() / utf8("家人3") / kAlbumManifestName, "{\"format\": 1");
  // The saved-photo record still names the photos; without digests only their sizes count.
  std::string record = "tamberlo saved photos 1\n";
  // Each record line is size, tab, file name, tab, source path, with no digest here.
  for (int number = 1; number <= 3; ++number) {
    record += std::to_string(fs::file_size(photo(number))) + "\t" + std::to_string(number) +
              "_7.jpg\t/photo/x/" + std::to_string(number) + ".jpg\n";
  }
  write_bytes(owner() / utf8("家人3") / kSavedRecordName, record);
  // The missing photo is a second finding after the manifest's: two problems in all.
  fs::remove(photo(3));
  const BackupCheck check = check_backup(owner());
  ASSERT_EQ(check.albums.size(), 2u);
  EXPECT_TRUE(check.albums[0].from_record);
  // The manifest's parse reason is carried into its finding line.
  EXPECT_EQ(findings(check), "家人3：album.json 无法使用（不是 JSON）\n家人3：3_7.jpg 缺失\n");
  EXPECT_EQ(line(check.albums[0]), "家人3：有 2 处问题，已检查 3 张照片");
  EXPECT_FALSE(check.whole());
}

// A backup an older version made (a record, no album.json) is checked against its record.
TEST_F(BackupCheckTest, AnAlbumWithOnlyItsRecord) {
  // Without album.json, 春游3 is left with only the record written below.
  fs::remove(owner() / utf8("春游3") / kAlbumManifestName);
  std::string record = "tamberlo saved photos 1\n";
  for (int number = 1; number <= 3; ++number) {
    const fs::path file = owner() / utf8("春游3") / (std::to_string(number) + "_7.jpg");
    record += std::to_string(fs::file_size(file)) + "\t" + file.filename().string() +
              "\t/photo/x/" + std::to_string(number) + ".jpg";
    // The last line has its digest, as this version writes them.
    if (number == 3) record += "\t" + sha256_hex(read_bytes(file)).value();
    record += "\n";
  }
  write_bytes(owner() / utf8("春游3") / kSavedRecordName, record);
  // The first two lines are compared by size only, the third by digest too.
  EXPECT_TRUE(check_backup(owner()).whole());
  std::string bytes = read_bytes(owner() / utf8("春游3") / "3_7.jpg");
  // The flipped byte keeps the size; the digest on the last line is what finds it.
  bytes[300] ^= 1;
  write_bytes(owner() / utf8("春游3") / "3_7.jpg", bytes);
  const BackupCheck check = check_backup(owner());
  EXPECT_EQ(findings(check), "春游3：3_7.jpg 内容改变（SHA-256 不同）\n");
  // albums.at(1) is 春游3; its line says it was checked against the record.
  EXPECT_EQ(line(check.albums.at(1)),
            "春游3：有 1 处问题，已检查 3 张照片（没有相册数据，按已保存照片的记录检查）");
}

TEST_F(BackupCheckTest, FailedPhotosAreToldNotCounted) {
  KeptFileOutcome<AlbumManifest> file = read_album_manifest(owner() / utf8("春游3"));
  ASSERT_TRUE(file.ok()) << file.reason();
  // Photo 4 is recorded as failed with no file, size or digest.
  AlbumManifestPhoto failed;
  failed.number = 4;
  failed.failed = true;
  failed.reason = "不是图片";
  file->photos.push_back(failed);
  ASSERT_TRUE(write_album_manifest(owner() / utf8("春游3"), *file).ok());
  const BackupCheck check = check_backup(owner());
  // A failed photo does not spoil whole(), but the verdict is incomplete rather than whole, and it
  // adds nothing to photos_checked.
  EXPECT_TRUE(check.whole());
  EXPECT_EQ(check.verdict(), CheckVerdict::incomplete);
  EXPECT_EQ(line(check.albums.at(1)),
            "春游3：完好，已检查 3 张照片（1 张照片下载时失败，未曾保存）");
  EXPECT_EQ(gbk_to_utf8(backup_log::check_total(check)),
            "共检查 2 个相册、6 张照片（0.0 MB）：2 个完好，0 个有问题；另有 1 "
            "张照片下载时失败，未曾保存");
}

TEST_F(BackupCheckTest, AFolderThatIsNoBackup) {
  sandbox.write_file("other/notes.txt", "x");
  sandbox.write_file("other/sub/1_1.jpg", testing::whole_jpeg());
  // Unrelated files, even a photo-like name in a sub-folder, make no backup, and neither does a
  // path that does not exist.
  EXPECT_FALSE(check_backup(sandbox / "other").is_backup);
  EXPECT_FALSE(check_backup(sandbox / "missing").is_backup);
  EXPECT_FALSE(check_backup(sandbox / "other").whole());
  EXPECT_EQ(check_backup(sandbox / "other").verdict(), CheckVerdict::no_backup);
}

// A photo name in the records that leads out of the album folder is never read: the album data
// that names it is no album data of ours.
TEST_F(BackupCheckTest, ANameLeadingOutOfTheFolder) {
  KeptFileOutcome<AlbumManifest> file = read_album_manifest(owner() / utf8("春游3"));
  ASSERT_TRUE(file.ok()) << file.reason();
  // Points the first photo at the sibling album's file; the manifest is written but can no longer
  // be parsed, so that file is never read.
  file->photos[0].file = "../家人3/1_7.jpg";
  ASSERT_TRUE(write_album_manifest(owner() / utf8("春游3"), *file).ok());
  const BackupCheck check = check_backup(owner() / utf8("春游3"));
  EXPECT_FALSE(check.whole());
  // The parse reason is kept in data_problem.
  EXPECT_EQ(check.albums.at(0).data_problem.bytes, "第1张照片的文件名不可用");
}

// An album folder that lost both album.json and its record cannot be checked: that is a
// finding, not a folder passed over.
TEST_F(BackupCheckTest, AnAlbumFolderWithoutItsData) {
  // With album.json gone and no record ever written, 春游3 has nothing to be checked against.
  fs::remove(owner() / utf8("春游3") / kAlbumManifestName);
  // Folders the program keeps for itself are no albums.
  fs::create_directories(owner() / ".cache");
  const BackupCheck check = check_backup(owner());
  ASSERT_EQ(check.albums.size(), 2u);
  // The hidden .cache folder is not counted: still two albums, the second with fault no_records.
  EXPECT_EQ(check.albums[1].fault, AlbumFault::no_records);
  EXPECT_EQ(check.verdict(), CheckVerdict::damaged);
  EXPECT_EQ(findings(check),
            "春游3：文件夹中既没有相册数据（album.json），也没有已保存照片的记录\n");
  EXPECT_EQ(line(check.albums[1]), "春游3：有问题，无法检查");
  // Only 家人3's 3 photos are checked; the album that could not be checked adds none.
  EXPECT_EQ(gbk_to_utf8(backup_log::check_total(check)),
            "共检查 2 个相册、3 张照片（0.0 MB）：1 个完好，1 个有问题");
}

// The owner's manifest names every album ever backed up: a deleted album folder is found, even
// the last one of the owner.
TEST_F(BackupCheckTest, ADeletedAlbumFolderTheManifestNames) {
  // The owner's manifest names three albums; 秋游2 never had a folder.
  OwnerManifest manifest;
  manifest.owner = "demo";
  for (const char* folder : {"家人3", "春游3", "秋游2"}) {
    OwnerAlbum album;
    album.album_id = folder;
    album.name = folder;
    album.folder = folder;
    manifest.albums.push_back(album);
  }
  ASSERT_TRUE(write_owner_manifest(owner(), manifest).ok());
  const BackupCheck check = check_backup(owner());
  // The album named only in owner.json comes after the two found on disk.
  ASSERT_EQ(check.albums.size(), 3u);
  EXPECT_EQ(check.albums[2].fault, AlbumFault::folder_missing);
  EXPECT_EQ(findings(check), "秋游2：相册文件夹缺失（owner.json 中记有这个相册）\n");
  EXPECT_EQ(check.verdict(), CheckVerdict::damaged);

  // With both album folders gone, owner.json alone still makes the folder a backup, and all three
  // albums are reported, none whole.
  fs::remove_all(owner() / utf8("家人3"));
  fs::remove_all(owner() / utf8("春游3"));
  const BackupCheck emptied = check_backup(owner());
  EXPECT_TRUE(emptied.is_backup);
  EXPECT_EQ(emptied.albums.size(), 3u);
  EXPECT_EQ(emptied.albums_whole(), 0);
}

TEST_F(BackupCheckTest, ASaveLocationOfSeveralOwners) {
  // A second owner folder beside demo, with one album of two photos, one of them then removed.
  make_album("路上2", 2, sandbox / "travel");
  fs::remove(sandbox / "travel" / utf8("路上2") / "2_7.jpg");
  // A folder beside the owners that is no backup at all is no owner of it.
  sandbox.write_file("notes/todo.txt", "x");
  const BackupCheck check = check_backup(sandbox.path());
  ASSERT_TRUE(check.is_backup);
  ASSERT_EQ(check.albums.size(), 3u);
  // At a save location, each album name is prefixed with its owner folder; the notes folder is not
  // taken for an owner.
  EXPECT_EQ(check.albums[0].name.bytes, "demo/家人3");
  EXPECT_EQ(check.albums[1].name.bytes, "demo/春游3");
  EXPECT_EQ(check.albums[2].name.bytes, "travel/路上2");
  // 3 + 3 + 2 = 8: the missing photo still counts as checked.
  EXPECT_EQ(check.photos_checked, 8);
  EXPECT_EQ(findings(check), "travel/路上2：2_7.jpg 缺失\n");
  EXPECT_EQ(check.verdict(), CheckVerdict::damaged);
}

TEST_F(BackupCheckTest, AStopRequestEndsTheCheck) {
  // The stop flag is set before the call, so the check stops before reading any photo bytes.
  const std::atomic<bool> stop{true};
  const BackupCheck check = check_backup(owner(), 2, &stop);
  EXPECT_TRUE(check.stopped);
  EXPECT_EQ(check.verdict(), CheckVerdict::stopped);
  EXPECT_EQ(check.bytes_checked, 0u);
}

// The document scripts read: every finding with its album, file and kind, valid JSON whatever
// the names hold.
TEST_F(BackupCheckTest, TheFindingsAsJson) {
  // Photo 1 goes missing and photo 2 shrinks to 10 bytes; below, an empty album folder with a hard
  // name is added.
  fs::remove(photo(1));
  fs::resize_file(photo(2), 10);
#ifdef _WIN32
  const std::string hostile = "空'相册";  // Windows' names hold no quote or line break
#else
  const std::string hostile = "空\"相册\n";
#endif
  fs::create_directories(owner() / utf8(hostile));
  const BackupCheck check = check_backup(owner());
  // The document also names the folder checked, in UTF-8.
  const nlohmann::json document = nlohmann::json::parse(backup_check_json(check, owner()));
  EXPECT_EQ(document["verdict"], "damaged");
  EXPECT_EQ(document["folder"], utf8_from_path(owner()));
  const nlohmann::json& found = document["findings"];
  // Three findings: the missing photo, the shrunken one, and the empty folder with no album data.
  ASSERT_EQ(found.size(), 3u) << document.dump(2);
  EXPECT_EQ(found[0]["album"], "家人3");
  EXPECT_EQ(found[0]["file"], "1_7.jpg");
  EXPECT_EQ(found[0]["kind"], "missing");
  EXPECT_EQ(found[0]["message"], "家人3：1_7.jpg 缺失");
  EXPECT_EQ(found[1]["kind"], "size_changed");
  EXPECT_EQ(found[1]["found_size"], 10);
  EXPECT_EQ(found[2]["album"], hostile);
  // A finding about a whole album has a null file.
  EXPECT_TRUE(found[2]["file"].is_null());
  EXPECT_EQ(found[2]["kind"], "no_album_data");
  ASSERT_EQ(document["albums"].size(), 3u);
  // The empty folder had nothing to be checked against.
  EXPECT_EQ(document["albums"][2]["checked_against"], "nothing");
  // Only 春游3 is whole; the empty folder adds no photos, so 6 are checked.
  EXPECT_EQ(document["total"]["albums_whole"], 1);
  EXPECT_EQ(document["total"]["photos_checked"], 6);
}

}  // namespace
}  // namespace tamberlo
