// SPDX-License-Identifier: GPL-3.0-or-later
// The backup on the command line: verify against the album data, and several owners in one run.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backup/album_manifest.h"
#include "cli_program_fixture.h"

namespace tamberlo::cli {
namespace {

namespace fs = std::filesystem;
using testing::ChildResult;

void write_text(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CliVerifyTest : public CliProgramTest {
 protected:
  void SetUp() override {
    CliProgramTest::SetUp();
    const ChildResult saved =
        run({"download", kDemo, "--albums", "1,2", "--out", sandbox.path().string()});
    ASSERT_EQ(saved.exit_status, 0) << saved.err << saved.out;
  }
  ChildResult verify(const fs::path& folder) { return run({"verify", folder.string()}); }
  fs::path spring() const { return sandbox / "demo" / "春游5"; }
  fs::path photo(int number) const {
    for (const std::string& name : names_in(spring())) {
      if (name.starts_with(std::to_string(number) + "_")) return spring() / name;
    }
    return {};
  }
};

TEST_F(CliVerifyTest, AWholeBackup) {
  const ChildResult result = verify(sandbox / "demo");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(holds(result.out, "检查备份：" + (sandbox / "demo").string() + "\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "\n我的相册春游4：完好，已检查 4 张照片\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "\n春游5：完好，已检查 5 张照片\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "共检查 2 个相册、9 张照片")) << result.out;
  EXPECT_TRUE(holds(result.out, "2 个完好，0 个有问题\n")) << result.out;
  // One album folder alone.
  const ChildResult one = verify(spring());
  EXPECT_EQ(one.exit_status, 0) << one.err;
  EXPECT_TRUE(holds(one.out, "共检查 1 个相册、5 张照片")) << one.out;
}

struct Damage {
  const char* what;
  std::function<void(const fs::path&)> damage;
  const char* told;  // after the file's name
};

TEST_F(CliVerifyTest, FindsEachDamageAndNamesTheFile) {
  const Damage cases[] = {
      {"a deleted photo", [](const fs::path& file) { fs::remove(file); }, " 缺失"},
      {"a changed byte",
       [](const fs::path& file) {
         std::string bytes = file_text(file);
         bytes[bytes.size() / 2] ^= 0x20;
         write_text(file, bytes);
       },
       " 内容改变（SHA-256 不同）"},
      {"a truncated photo",
       [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); },
       " 大小改变（应为 "},
  };
  for (const Damage& c : cases) {
    const fs::path file = photo(3);
    const std::string original = file_text(file);
    c.damage(file);
    const ChildResult result = verify(sandbox / "demo");
    EXPECT_EQ(result.exit_status, 1) << c.what << result.err;
    const std::string name = file.filename().string();
    EXPECT_TRUE(holds(result.out, "春游5：" + name + c.told)) << c.what << "\n" << result.out;
    EXPECT_TRUE(holds(result.out, "春游5：有 1 处问题，已检查 5 张照片\n")) << c.what;
    EXPECT_TRUE(holds(result.out, "我的相册春游4：完好")) << c.what;
    EXPECT_TRUE(holds(result.out, "1 个完好，1 个有问题\n")) << c.what << result.out;
    write_text(file, original);
  }
  EXPECT_EQ(verify(sandbox / "demo").exit_status, 0);
}

TEST_F(CliVerifyTest, AFolderThatIsNoBackup) {
  fs::create_directories(sandbox / "other" / "photos");
  write_text(sandbox / "other" / "photos" / "1_1.jpg", "not a backup");
  for (const fs::path& folder : {sandbox / "other", sandbox / "missing"}) {
    const ChildResult result = verify(folder);
    EXPECT_EQ(result.exit_status, 2) << folder;
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_TRUE(holds(result.err, folder.string())) << result.err;
  }
}

TEST_F(CliVerifyTest, AnAlbumFolderWithoutItsDataAndSeveralOwners) {
  fs::remove(spring() / "album.json");
  fs::remove(spring() / ".tamberlo-saved-photos");
  const ChildResult result = verify(sandbox / "demo");
  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_TRUE(
      holds(result.out, "\n春游5：文件夹中既没有相册数据（album.json），也没有已保存照片的记录\n"))
      << result.out;
  EXPECT_TRUE(holds(result.out, "\n春游5：有问题，无法检查\n")) << result.out;

  // A save location of two owners: each owner's albums, named after their owner.
  const ChildResult saved =
      run({"download", kTravel, "--albums", "1", "--out", sandbox.path().string()});
  ASSERT_EQ(saved.exit_status, 0) << saved.err;
  const ChildResult everyone = verify(sandbox.path());
  EXPECT_EQ(everyone.exit_status, 1) << everyone.err;
  EXPECT_TRUE(holds(everyone.out, "\ndemo/春游5：文件夹中既没有")) << everyone.out;
  EXPECT_TRUE(holds(everyone.out, "\ndemo/我的相册春游4：完好")) << everyone.out;
  EXPECT_TRUE(holds(everyone.out, "\ntravel/")) << everyone.out;
  EXPECT_TRUE(holds(everyone.out, "共检查 3 个相册")) << everyone.out;
}

// A whole album folder deleted: the owner's manifest still names it.
TEST_F(CliVerifyTest, ADeletedAlbumFolder) {
  fs::remove_all(spring());
  const ChildResult result = verify(sandbox / "demo");
  EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
  EXPECT_TRUE(holds(result.out, "\n春游5：相册文件夹缺失（owner.json 中记有这个相册）\n"))
      << result.out;
  EXPECT_TRUE(holds(result.out, "1 个完好，1 个有问题\n")) << result.out;
}

// The exit statuses scripts go by, and the same findings as one JSON document.
TEST_F(CliVerifyTest, ExitStatusesAndJson) {
  // A photo the service listed that the download could not save: whole as recorded, status 3.
  nlohmann::json data = nlohmann::json::parse(file_text(spring() / "album.json"));
  data["photos"].push_back({{"number", 6},
                            {"failed", true},
                            {"reason", "服务器返回 404"},
                            {"source", "http://img.ph.126.net//photo/demo/6.jpg"}});
  write_text(spring() / "album.json", data.dump());
  const ChildResult incomplete = verify(sandbox / "demo");
  EXPECT_EQ(incomplete.exit_status, 3) << incomplete.out << incomplete.err;
  EXPECT_TRUE(holds(incomplete.out, "另有 1 张照片下载时失败，未曾保存\n")) << incomplete.out;

  const std::string missing = photo(3).filename().string();
  const std::string cut = photo(4).filename().string();
  fs::remove(photo(3));
  fs::resize_file(photo(4), 100);
  const ChildResult result = run({"verify", (sandbox / "demo").string(), "--json"});
  EXPECT_EQ(result.exit_status, 1) << result.err;
  nlohmann::json document;
  ASSERT_NO_THROW(document = nlohmann::json::parse(result.out)) << result.out;
  EXPECT_EQ(document["verdict"], "damaged");
  ASSERT_EQ(document["findings"].size(), 2u) << result.out;
  EXPECT_EQ(document["findings"][0]["album"], "春游5");
  EXPECT_EQ(document["findings"][0]["file"], missing);
  EXPECT_EQ(document["findings"][0]["kind"], "missing");
  EXPECT_EQ(document["findings"][1]["file"], cut);
  EXPECT_EQ(document["findings"][1]["kind"], "size_changed");
  EXPECT_EQ(document["findings"][1]["found_size"], 100);
  EXPECT_EQ(document["total"]["albums"], 2);
  EXPECT_EQ(document["total"]["photos_failed_at_download"], 1);
  // What a person reads goes to standard error, so standard output holds the document alone.
  EXPECT_TRUE(holds(result.err, "检查备份：")) << result.err;
}

// One changed byte, one truncated photo, one deleted photo: each fetched again from where it
// came from, the damaged copies kept in .damaged, and the backup whole again.
TEST_F(CliVerifyTest, RepairFetchesWhatIsDamagedAgain) {
  const fs::path changed = photo(1);
  const fs::path truncated = photo(2);
  const fs::path deleted = photo(4);
  const std::string originals[] = {file_text(changed), file_text(truncated), file_text(deleted)};
  std::string changed_bytes = originals[0];
  changed_bytes[changed_bytes.size() / 2] ^= 0x01;
  write_text(changed, changed_bytes);
  const std::string truncated_bytes = originals[1].substr(0, originals[1].size() / 2);
  write_text(truncated, truncated_bytes);
  fs::remove(deleted);

  service().clear_received();
  const ChildResult result = run({"verify", (sandbox / "demo").string(), "--repair"});
  EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_EQ(service().photo_transfers().size(), 3u) << "exactly the three photos are asked for";
  EXPECT_EQ(file_text(changed), originals[0]);
  EXPECT_EQ(file_text(truncated), originals[1]);
  EXPECT_EQ(file_text(deleted), originals[2]);
  const fs::path damaged = spring() / ".damaged";
  EXPECT_EQ(names_in(damaged),
            (std::vector<std::string>{changed.filename().string(), truncated.filename().string()}));
  EXPECT_EQ(file_text(damaged / changed.filename()), changed_bytes);
  EXPECT_EQ(file_text(damaged / truncated.filename()), truncated_bytes);
  for (const fs::path& file : {changed, truncated, deleted}) {
    EXPECT_TRUE(holds(result.out, "春游5：" + file.filename().string() + " 已重新下载"))
        << result.out;
  }
  EXPECT_TRUE(holds(result.out, "修复结束：3 张照片已修复，0 张无法修复\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "春游5：完好，已检查 5 张照片\n")) << result.out;
  EXPECT_EQ(verify(sandbox / "demo").exit_status, 0);
}

// A source that is no image host's address is never asked (the request would carry the
// login): the photo is told as not repaired and the backup stays damaged.
TEST_F(CliVerifyTest, RepairAsksOnlyTheImageHosts) {
  nlohmann::json data = nlohmann::json::parse(file_text(spring() / "album.json"));
  for (auto& entry : data["photos"]) {
    if (entry["number"] == 2) entry["source"] = "http://elsewhere.example/photo/2.jpg";
  }
  write_text(spring() / "album.json", data.dump());
  const std::string original = file_text(photo(2));
  fs::remove(photo(2));
  const ChildResult result = run({"verify", (sandbox / "demo").string(), "--repair"});
  EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
  EXPECT_TRUE(holds(result.out, "无法修复：记录的来源地址不是相册服务的图片地址\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "修复结束：0 张照片已修复，1 张无法修复\n")) << result.out;
  EXPECT_FALSE(any_request_to("elsewhere.example"));
}

// An album folder written by the test whose album.json names huge photos: sparse files, so
// they take no room on the disk, read back as 1.5 GB of zeros each.
class CliHugePhotosTest : public CliProgramTest {
 protected:
  static constexpr std::uintmax_t kHugeBytes = std::uintmax_t{3} << 29;  // 1.5 GB
  fs::path album() const { return sandbox / "demo" / "大照片"; }
  void make_album(int photos) {
    AlbumManifest data;
    data.owner = "demo";
    data.album_id = "9";
    data.name = "大照片";
    data.listed_count = photos;
    for (int number = 1; number <= photos; ++number) {
      AlbumManifestPhoto photo;
      photo.number = number;
      photo.file = std::to_string(number) + "_1.jpg";
      photo.size = kHugeBytes;
      photo.sha256 = std::string(64, 'a');
      photo.source = "http://img.ph.126.net//photo/demo/9/" + std::to_string(number) + ".jpg";
      fs::create_directories(album());
      std::ofstream(album() / photo.file, std::ios::binary);
      fs::resize_file(album() / photo.file, kHugeBytes);
      data.photos.push_back(photo);
    }
    ASSERT_TRUE(write_album_manifest(album(), data).ok());
  }
};

// Memory does not follow the photos' size: two 1.5 GB photos are checked by a program that may
// not take 1 GB of address space, and the report comes out.
TEST_F(CliHugePhotosTest, ReadInPiecesWhateverTheirSize) {
  make_album(2);
  testing::ChildOptions options;
  options.address_space_limit = std::uintmax_t{1} << 30;
  const ChildResult result = run({"verify", album().string()}, options);
  EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
  EXPECT_TRUE(holds(result.out, "大照片：1_1.jpg 内容改变（SHA-256 不同）\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "大照片：2_1.jpg 内容改变（SHA-256 不同）\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "共检查 1 个相册、2 张照片")) << result.out;
}

// Ctrl+C, or the SIGTERM `timeout` and service managers send, while gigabytes are being read:
// the check stops between two pieces of a photo and says so.
TEST_F(CliHugePhotosTest, AnInterruptionStopsTheCheck) {
  make_album(4);
  for (const int signal : {SIGINT, SIGTERM}) {
    testing::ChildOptions options;
    options.interrupt_signal = signal;
    options.interrupt_when = [](const std::string& out) { return holds(out, "检查备份："); };
    const ChildResult result = run({"verify", album().string()}, options);
    if (signal == SIGINT) {
      EXPECT_EQ(result.exit_status, 130) << result.out << result.err;
    } else {
      EXPECT_TRUE(result.exit_status == 130 || result.exit_status == 143) << result.exit_status;
    }
    EXPECT_FALSE(holds(result.out, "共检查")) << signal << result.out;
    EXPECT_TRUE(holds(result.err, "interrupted")) << signal << result.err;
  }
}

class CliManyOwnersTest : public CliProgramTest {
 protected:
  ChildResult download(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "download");
    arguments.insert(arguments.end(), {"--albums", "1", "--out", sandbox.path().string()});
    return run(arguments);
  }
};

TEST_F(CliManyOwnersTest, SeveralAddressesOneAfterAnother) {
  const ChildResult result = download({kDemo, kTravel});
  EXPECT_EQ(result.exit_status, 0) << result.err << result.out;
  EXPECT_EQ(names_in(sandbox.path()), (std::vector<std::string>{"demo", "travel"}));
  const auto demo_at = result.out.find("==== owner 1/2: " + kDemo + " ====\n");
  const auto travel_at = result.out.find("==== owner 2/2: " + kTravel + " ====\n");
  ASSERT_NE(demo_at, std::string::npos) << result.out;
  ASSERT_NE(travel_at, std::string::npos) << result.out;
  EXPECT_LT(demo_at, travel_at);
  EXPECT_TRUE(holds(result.out,
                    "==== 2 owners: 2 backed up whole, 0 not; photos saved 13, "
                    "failed 0, skipped as saved before 0 ====\n"))
      << result.out;
  // Each owner's folder is a backup of its own.
  EXPECT_EQ(run({"verify", (sandbox / "travel").string()}).exit_status, 0);
}

TEST_F(CliManyOwnersTest, OneOwnerNotWholeMakesTheRunNotWhole) {
  // Every album of "hidden" is withheld without a login.
  const ChildResult result = download({kDemo, "http://photo.163.com/hidden/"});
  EXPECT_EQ(result.exit_status, 1) << result.out;
  EXPECT_TRUE(holds(result.out, "1 backed up whole, 1 not;")) << result.out;
  EXPECT_TRUE(holds(result.out, "not whole: http://photo.163.com/hidden/\n")) << result.out;
  EXPECT_FALSE(names_in(sandbox / "demo").empty());
}

TEST_F(CliManyOwnersTest, AnOwnersFile) {
  write_text(sandbox / "owners.txt",
             "# the family\n\n  " + kTravel + "  \r\n# " + kDemo + " not this year\n");
  const ChildResult result = download({kDemo, "--owners", (sandbox / "owners.txt").string()});
  EXPECT_EQ(result.exit_status, 0) << result.err << result.out;
  EXPECT_TRUE(holds(result.out, "==== owner 2/2: " + kTravel + " ====\n")) << result.out;
  EXPECT_EQ(names_in(sandbox.path()), (std::vector<std::string>{"demo", "owners.txt", "travel"}));
}

TEST_F(CliManyOwnersTest, ABadLineIsToldBeforeAnyRequest) {
  write_text(sandbox / "owners.txt", kDemo + "\n\nphoto of amy\n" + kTravel + "\n");
  const ChildResult result = download({"--owners", (sandbox / "owners.txt").string()});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_TRUE(holds(result.err, "owners.txt, line 3: \"photo of amy\": it is no owner"))
      << result.err;
  EXPECT_TRUE(service().received().empty());
  EXPECT_EQ(names_in(sandbox.path()), std::vector<std::string>{"owners.txt"});

  const ChildResult missing = download({"--owners", (sandbox / "none.txt").string()});
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_TRUE(holds(missing.err, "cannot be read")) << missing.err;
}

// The address as the owners file gives it, ESC and all: the heading must not pass it on to the
// terminal.
TEST_F(CliManyOwnersTest, AnEscapeInAnOwnersLineIsNotPrinted) {
  write_text(sandbox / "owners.txt", kDemo + "\nhttp://photo.163.com/ne\x1b[2Jwcomer/\n");
  const ChildResult result = download({"--owners", (sandbox / "owners.txt").string()});
  EXPECT_FALSE(holds(result.out, "\x1b")) << result.out;
  EXPECT_FALSE(holds(result.err, "\x1b")) << result.err;
  EXPECT_TRUE(holds(result.out, "==== owner 2/2: http://photo.163.com/ne?[2Jwcomer/ ====\n"))
      << result.out;
}

// Ctrl+C during the first owner ends the whole run: the next owner is never begun.
TEST_F(CliManyOwnersTest, AnInterruptionEndsTheRun) {
  service().faults().photo_chunk_delay_ms = 20;
  testing::ChildOptions options;
  options.interrupt_when = [](const std::string& out) {
    return out.find("准备下载相册") != std::string::npos;
  };
  std::vector<std::string> arguments{"download", kDemo, kTravel, "--out", sandbox.path().string()};
  const ChildResult result = run(arguments, options);
  service().faults().photo_chunk_delay_ms = 0;
  EXPECT_EQ(result.exit_status, 130) << result.out << result.err;
  EXPECT_EQ(result.out.find("==== owner 2/2"), std::string::npos) << result.out;
  EXPECT_FALSE(fs::exists(sandbox / "travel"));
  for (const auto& request : service().received()) {
    EXPECT_FALSE(request.path.starts_with("/travel/")) << request.path;
  }
}

// One owner: the output is what it always was, no heading and no run total.
TEST_F(CliManyOwnersTest, OneOwnerAsBefore) {
  const ChildResult result = download({kDemo});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_FALSE(holds(result.out, "====")) << result.out;
}

}  // namespace
}  // namespace tamberlo::cli
