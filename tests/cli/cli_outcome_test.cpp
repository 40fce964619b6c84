// SPDX-License-Identifier: GPL-3.0-or-later
// What tamberlo-cli says and which status it ends with when no album list can be had, and how
// its warnings share the terminal with the progress line.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli_program_fixture.h"

namespace tamberlo::cli {
namespace {

using testing::ChildResult;

struct NoListCase {
  const char* title;
  const char* owner;
  std::function<void(sample::Faults&)> fault;
  bool unreachable;     // the proxy is a port nothing listens on
  const char* message;  // the start of what standard error says after "tamberlo-cli: "
};

void PrintTo(const NoListCase& c, std::ostream* out) { *out << c.title; }

class CliNoListTest : public CliProgramTest, public ::testing::WithParamInterface<NoListCase> {
 protected:
  ChildResult run_against(std::vector<std::string> arguments) {
    if (!GetParam().unreachable) return run(arguments);
    // Nothing listens on the discard port of the loopback address.
    arguments.insert(arguments.end(), {"--proxy", "http://127.0.0.1:9"});
    return testing::run_child(TAMBERLO_CLI_PROGRAM, arguments);
  }
};

// The user's input was fine and the owner may well have albums: neither "no album" nor a
// complaint about the input, and the status of a failure.
TEST_P(CliNoListTest, SaysWhyAndEndsWithStatusOne) {
  const NoListCase& c = GetParam();
  if (c.fault) c.fault(service().faults());
  const std::string address = std::string("http://photo.163.com/") + c.owner + "/";
  const std::vector<std::vector<std::string>> commands = {
      {"albums", address},
      {"albums", address, "--json"},
      {"download", address, "--out", sandbox.path().string()},
      {"download", address, "--albums", "1", "--out", sandbox.path().string()}};
  for (const auto& command : commands) {
    const ChildResult result = run_against(command);
    const std::string said = command[0] + (command.size() > 2 ? " " + command[2] : "");
    EXPECT_EQ(result.exit_status, 1) << said << '\n' << result.err;
    EXPECT_NE(result.err.find(std::string("tamberlo-cli: ") + c.message), std::string::npos)
        << said << '\n' << result.err;
    EXPECT_EQ(result.err.find("no album"), std::string::npos) << said << '\n' << result.err;
    EXPECT_EQ(result.out.find("全部下载完毕"), std::string::npos) << said << '\n' << result.out;
  }
  EXPECT_TRUE(names_in(sandbox.path()).empty()) << "nothing is saved";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CliNoListTest,
    ::testing::Values(
        NoListCase{"service_unreachable", "demo", {}, true, "相册列表获取失败：无应答（"},
        NoListCase{"home_page_500", "demo", [](sample::Faults& f) { f.home_page_status = 500; },
                   false, "相册列表获取失败：服务器返回 500"},
        NoListCase{"album_list_not_a_list", "demo",
                   [](sample::Faults& f) { f.album_list_not_a_list = true; }, false,
                   "相册列表获取失败：服务器的应答不是相册列表"},
        NoListCase{"no_such_owner", "nobody", {}, false, "没有找到用户nobody的相册主页"}),
    [](const auto& info) { return std::string(info.param.title); });

// Answers that break off before the service's own end of them: what was read is used, the
// break is told, and the run ends with the status of a failure, never "全部下载完毕".
struct CutCase {
  const char* title;
  std::function<void(sample::Faults&)> fault;
  std::vector<std::string> arguments;  // after the owner's address
  const char* told;                    // in the output
  const char* warned;                  // on standard error, or nullptr
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.title; }

class CliCutAnswerTest : public CliProgramTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CliCutAnswerTest, IsToldAndEndsWithStatusOne) {
  const CutCase& c = GetParam();
  c.fault(service().faults());
  std::vector<std::string> arguments{c.arguments[0], kTravel};
  arguments.insert(arguments.end(), c.arguments.begin() + 1, c.arguments.end());
  if (arguments[0] == "download") arguments.insert(arguments.end(), {"--out", sandbox.path()});

  const ChildResult result = run(arguments);

  EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
  EXPECT_NE((result.out + result.err).find(c.told), std::string::npos) << result.out << result.err;
  if (c.warned != nullptr) {
    EXPECT_NE(result.err.find(c.warned), std::string::npos) << result.err;
  }
  EXPECT_EQ(result.out.find("全部下载完毕"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CliCutAnswerTest,
    ::testing::Values(CutCase{"album_list_listed",
                              [](sample::Faults& f) { f.album_list_cut_after = 1; },
                              {"albums"},
                              "albums could be read",
                              "the album list broke off before its end"},
                      CutCase{"album_list_downloaded",
                              [](sample::Faults& f) { f.album_list_cut_after = 1; },
                              {"download"},
                              "相册列表不完整：服务器的应答在列表结束前中断，只读到1个相册",
                              "the album list broke off before its end"},
                      CutCase{"album_data",
                              [](sample::Faults& f) { f.album_data_cut_after = 2; },
                              {"download", "--albums", "1"},
                              "的相册数据在结束前中断，其后的照片未能列出",
                              nullptr},
                      CutCase{"blank_photo_entry",
                              [](sample::Faults& f) { f.blank_photo_entry = 2; },
                              {"download", "--albums", "1"},
                              "第2张照片下载失败：相册数据中的照片地址为空",
                              nullptr}),
    [](const auto& info) { return std::string(info.param.title); });

// On a terminal the progress line is erased before a warning is written, so the warning
// starts a line of its own.
TEST_F(CliProgramTest, AWarningNeverLandsOnTheProgressLine) {
  std::ostringstream out;
  std::ostringstream err;
  CommandIo io{out, err, /*progress_on_err=*/true, /*terminal_columns=*/200, {}};
  CliOptions options;
  options.command = Command::download;
  options.address = kDemo;
  options.albums = "1,4";
  options.out = sandbox.path().string();
  options.proxy = service().proxy_url();

  EXPECT_EQ(run_command(options, io), kExitFailures);

  const std::string shown = err.str();
  const auto warning = shown.find("tamberlo-cli: album 4 (同学聚会) is withheld");
  ASSERT_NE(warning, std::string::npos) << shown;
  ASSERT_NE(shown.find("群相册获取中"), std::string::npos) << "the progress line was drawn";
  const std::string before = shown.substr(0, warning);
  EXPECT_TRUE(before.ends_with("\r\x1b[K") || before.ends_with("\n")) << shown;
}

}  // namespace
}  // namespace tamberlo::cli
