// SPDX-License-Identifier: GPL-3.0-or-later
// The backup on the command line: verify against the album data, and several owners in one run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
  EXPECT_TRUE(holds(result.out, "我的相册春游4: ok\n")) << result.out;
  EXPECT_TRUE(holds(result.out, "春游5: ok\n")) << result.out;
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
  const char* told;  // after the file's name, or in front of it for a missing file
};

TEST_F(CliVerifyTest, FindsEachDamageAndNamesTheFile) {
  const Damage cases[] = {
      {"a deleted photo", [](const fs::path& file) { fs::remove(file); }, "缺少 "},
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
    const std::string told = std::string(c.told) == "缺少 " ? "缺少 " + name : name + c.told;
    EXPECT_TRUE(holds(result.out, "春游5: " + told)) << c.what << "\n" << result.out;
    EXPECT_TRUE(holds(result.out, "我的相册春游4: ok\n")) << c.what;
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
