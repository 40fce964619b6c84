// SPDX-License-Identifier: GPL-3.0-or-later
// The built tamberlo-cli against the sample album service, run as a user would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli_program_fixture.h"

namespace tamberlo::cli {
namespace {

namespace fs = std::filesystem;
using testing::ChildOptions;
using testing::ChildOutput;
using testing::ChildResult;
using testing::run_child;

TEST_F(CliProgramTest, VersionAndHelp) {
  const ChildResult version = run_child(TAMBERLO_CLI_PROGRAM, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_TRUE(
      version.out.starts_with("tamberlo-cli 2.0\nLicence: GNU General Public License, "
                              "version 3 or later (GPL-3.0-or-later).\n"))
      << version.out;
  EXPECT_NE(version.out.find("\nRuns with libcurl "), std::string::npos) << version.out;

  const ChildResult help = run_child(TAMBERLO_CLI_PROGRAM, {"download", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("--albums"), std::string::npos) << help.out;
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* error;  // what standard error says
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// An address of a few KB: the service's way of telling it was an error status, at the request.
std::string overlong_address() { return "http://photo.163.com/" + std::string(3000, 'a') + "/"; }

class CliRefusalTest : public CliProgramTest, public ::testing::WithParamInterface<RefusalCase> {};

// Every refusal comes before any request: the service hears nothing.
TEST_P(CliRefusalTest, BadUsageEndsWithStatusTwoBeforeAnyRequest) {
  sandbox.write_file("bad-cookies.txt", "P_INFO=x; NTES_SESS=y\n");
  // Inputs that never end: a FIFO nobody writes to, a file of 100 MB (sparse), a line far
  // longer than any address.
  ASSERT_EQ(mkfifo((sandbox / "fifo").c_str(), 0600), 0);
  sandbox.write_file("big-owners.txt", kDemo + "\n");
  fs::resize_file(sandbox / "big-owners.txt", 100u << 20);
  sandbox.write_file("long-owners.txt", kDemo + "\n" + overlong_address() + "\n");
  std::vector<std::string> arguments;
  for (std::string argument : GetParam().arguments) {
    if (argument.starts_with("SANDBOX")) argument.replace(0, 7, sandbox.path().string());
    arguments.push_back(argument);
  }
  const ChildResult result = run(arguments);
  EXPECT_EQ(result.exit_status, 2) << result.err;
  EXPECT_NE(result.err.find(GetParam().error), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(service().received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CliRefusalTest,
    ::testing::Values(
        RefusalCase{"NoCommand", {}, "subcommand"}, RefusalCase{"NoAddress", {"albums"}, "ADDRESS"},
        RefusalCase{"UnknownOption", {"albums", kDemo, "--covers"}, "--covers"},
        RefusalCase{"BareAccount", {"albums", "demo"}, "你输入的格式不正确：demo"},
        RefusalCase{"OtherHost",
                    {"download", "http://example.com/demo/"},
                    "你输入的格式不正确：http://example.com/demo/"},
        RefusalCase{"BlanksOnly", {"albums", " \u3000 "}, "你输入的格式不正确：\n"},
        RefusalCase{"EmptyAddress", {"albums", ""}, "您输入的内容为空"},
        RefusalCase{"AddressGbkCannotHold", {"albums", "http://photo.163.com/\U0001F600/"}, "GBK"},
        RefusalCase{"AlbumsNotNumbers", {"download", kDemo, "--albums", "1,x"}, "--albums"},
        RefusalCase{"MissingCookieFile",
                    {"albums", kDemo, "--cookie-file", "SANDBOX/absent.txt"},
                    "absent.txt"},
        RefusalCase{
            "CookieFileIsAFolder", {"albums", kDemo, "--cookie-file", "SANDBOX"}, "cookie file"},
        RefusalCase{"MalformedCookieFile",
                    {"albums", kDemo, "--cookie-file", "SANDBOX/bad-cookies.txt"},
                    "line 1"},
        RefusalCase{"CookieFileIsAFifo",
                    {"albums", kDemo, "--cookie-file", "SANDBOX/fifo"},
                    "no regular file"},
        RefusalCase{"CookieFileIsADevice",
                    {"albums", kDemo, "--cookie-file", "/dev/zero"},
                    "no regular file"},
        RefusalCase{"OwnersFileIsAFifo",
                    {"download", "--owners", "SANDBOX/fifo"},
                    "fifo cannot be read: it is no regular file"},
        RefusalCase{
            "OwnersFileIsADevice", {"download", "--owners", "/dev/zero"}, "it is no regular file"},
        RefusalCase{"OwnersFileAbove1MB",
                    {"download", "--owners", "SANDBOX/big-owners.txt"},
                    "larger than 1 MB"},
        RefusalCase{"OwnersFileLineTooLongForAnAddress",
                    {"download", "--owners", "SANDBOX/long-owners.txt"},
                    "line 2: \"(an address of 3022 bytes)\": it is 3022 bytes long"},
        RefusalCase{"AddressTooLong", {"albums", overlong_address()}, "3022 bytes long"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CliProgramTest, AlbumsTableListsEveryAlbumWithItsAccess) {
  const ChildResult result = run({"albums", kDemo});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // The widest name, " 　我的 相册：春游　 ", takes 21 cells: two full-width blanks and six
  // characters at two cells each, three ASCII blanks at one.
  EXPECT_EQ(result.out,
            "序号  相册名称               数量  相册权限\n"
            "1     春游                   5     已取得\n"
            "2      　我的 相册：春游　   4     已取得\n"
            "3     家人相册               3     未取得（需 --cookie-file 登录）\n"
            "4     同学聚会               6     未取得（需 --cookie-file 登录）\n"
            "5     旧照片                 4     已取得\n"
            "6     路上\\/:*?\"<>|风景      3     已取得\n"
            "7     毕业典礼               5     已取得\n");
  // A clean table: none of the log's lines, and no message.
  EXPECT_EQ(result.err, "");
}

TEST_F(CliProgramTest, AlbumsJsonCarriesNamesAndAddressesIntact) {
  const ChildResult result = run({"albums", "http://demo.photo.163.com/", "--json"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const nlohmann::json albums = nlohmann::json::parse(result.out);
  const auto& fixture_albums = service().fixture().owners.at(0).albums;
  ASSERT_EQ(albums.size(), fixture_albums.size());
  for (std::size_t i = 0; i < albums.size(); ++i) {
    const nlohmann::json& album = albums[i];
    const bool open = fixture_albums[i].access == sample::Album::Access::open;
    EXPECT_EQ(album["index"], i + 1);
    EXPECT_EQ(album["name"], fixture_albums[i].name_utf8);
    EXPECT_EQ(album["id"], fixture_albums[i].id);
    EXPECT_EQ(album["access"], open ? "已取得" : "未取得（需 --cookie-file 登录）");
    EXPECT_EQ(album["data_address"].get<std::string>().empty(), !open) << album.dump();
  }
  EXPECT_EQ(albums[0]["count"], 5);
  EXPECT_EQ(albums[0]["data_address"], "s1.ph.126.net/photo/demo/data/1001.js");
  EXPECT_EQ(albums[6]["count"], 5) << "the count the list gives, not the photos held";
}

TEST_F(CliProgramTest, OwnerWithoutAlbumsIsPointedOut) {
  const ChildResult listed = run({"albums", "http://photo.163.com/newcomer/", "--json"});
  EXPECT_EQ(listed.exit_status, 0);
  EXPECT_EQ(nlohmann::json::parse(listed.out), nlohmann::json::array());
  EXPECT_NE(listed.err.find("no album"), std::string::npos) << listed.err;

  const ChildResult downloaded =
      run({"download", "http://photo.163.com/newcomer/", "--out", sandbox.path().string()});
  EXPECT_EQ(downloaded.exit_status, 0);
  EXPECT_NE(downloaded.err.find("no album"), std::string::npos) << downloaded.err;
  EXPECT_NE(downloaded.out.find("当前未选择任何相册"), std::string::npos) << downloaded.out;
}

// Not a word from the download itself ("no album chosen" would be wrong), and not a success.
TEST_F(CliProgramTest, AnOwnerWhoseEveryAlbumIsWithheldEndsWithStatusOne) {
  const ChildResult listed = run({"albums", "http://photo.163.com/hidden/"});
  EXPECT_EQ(listed.exit_status, 0) << listed.err;

  const ChildResult downloaded =
      run({"download", "http://photo.163.com/hidden/", "--out", sandbox.path().string()});
  EXPECT_EQ(downloaded.exit_status, 1) << downloaded.err;
  EXPECT_NE(downloaded.err.find("tamberlo-cli: the service withholds all 2 albums"),
            std::string::npos)
      << downloaded.err;
  EXPECT_EQ(downloaded.out.find("当前未选择任何相册"), std::string::npos) << downloaded.out;
  EXPECT_FALSE(any_request_to("img.ph.126.net")) << "no photo is asked for";
  EXPECT_TRUE(names_in(sandbox.path()).empty());
}

TEST_F(CliProgramTest, OwnAlbumsAreAskedForAgainWithTheLoginOfTheCookieFile) {
  const std::string cookies = logged_in_cookie_file();
  ASSERT_FALSE(cookies.empty());
  sandbox.write_file("cookies.txt", cookies);
  const std::string cookie_file = (sandbox / "cookies.txt").string();

  // Logged in, but without --own the list is taken as the service gives it.
  const ChildResult listed = run({"albums", kDemo, "--json", "--cookie-file", cookie_file});
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_EQ(nlohmann::json::parse(listed.out)[3]["access"], "未取得（需 --cookie-file 登录）");

  const ChildResult own = run({"albums", kDemo, "--json", "--own", "--cookie-file", cookie_file});
  ASSERT_EQ(own.exit_status, 0) << own.err;
  const nlohmann::json albums = nlohmann::json::parse(own.out);
  EXPECT_EQ(albums[3]["name"], "同学聚会");
  EXPECT_EQ(albums[3]["access"], "已取得");
  EXPECT_NE(albums[3]["data_address"], "");
  EXPECT_EQ(albums[2]["access"], "未取得（需 --cookie-file 登录）")
      << "a password album needs its own cookie";

  // Without the login the same question is refused.
  const ChildResult logged_out = run({"albums", kDemo, "--json", "--own"});
  ASSERT_EQ(logged_out.exit_status, 0) << logged_out.err;
  EXPECT_EQ(nlohmann::json::parse(logged_out.out)[3]["access"], "未取得（需 --cookie-file 登录）");
}

TEST_F(CliProgramTest, DownloadsTheChosenAlbumsIntoTheOwnerFolder) {
  const ChildResult result =
      run({"download", kDemo, "--albums", "2,1", "--out", sandbox.path().string()});
  ASSERT_EQ(result.exit_status, 0) << result.err << result.out;

  EXPECT_EQ(names_in(sandbox.path()), std::vector<std::string>{"demo"});
  EXPECT_EQ(names_in(sandbox / "demo"), (std::vector<std::string>{"我的相册春游4", "春游5"}));
  const auto spring = names_in(sandbox / "demo" / "春游5");
  EXPECT_EQ(spring.size(), 5u);
  EXPECT_TRUE(all_photo_names(spring));
  EXPECT_EQ(names_in(sandbox / "demo" / "我的相册春游4").size(), 4u);
  for (const auto& name : spring) {
    EXPECT_GT(fs::file_size(sandbox / "demo" / "春游5" / name), 0u) << name;
  }

  // The log as the window shows it, in list order, and the closing message.
  const std::string& out = result.out;
  EXPECT_NE(out.find("当前被选择相册编号:1、2、\n\n"), std::string::npos) << out;
  const auto first = out.find("准备下载相册《春游》\n\n");
  // The list's name, trimmed at both ends by the batch.
  const auto second = out.find("准备下载相册《我的 相册：春游》\n\n");
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_LT(first, second);
  EXPECT_NE(out.find("---完成相册《我的相册春游4》下载\n\n"), std::string::npos);
  EXPECT_NE(out.find("-------全部下载完毕--------\n\n共保存照片9张，失败0张\n\n"),
            std::string::npos)
      << out;
  // The closing message is the log's last lines: said once.
  EXPECT_EQ(out.find("共保存照片"), out.rfind("共保存照片")) << out;
  EXPECT_EQ(out.find('\r'), std::string::npos);
  EXPECT_EQ(result.err.find('\r'), std::string::npos) << "no progress bar off a terminal";
}

TEST_F(CliProgramTest, JobsDownloadSeveralAlbumsAtOnceIntoTheSameFiles) {
  // Answers that take a while, as over a real connection, so the albums overlap.
  service().faults().answer_delay_ms = 20;
  const std::vector<std::string> albums = {"download", kDemo, "--albums", "1,2,5,6"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = albums;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const ChildResult one = run(with({"--out", (sandbox / "one").string()}));
  ASSERT_EQ(one.exit_status, 0) << one.err << one.out;
  EXPECT_EQ(service().most_photo_transfers_at_once(), 1);
  service().clear_received();

  const ChildResult three = run(with({"--jobs", "3", "--out", (sandbox / "three").string()}));
  ASSERT_EQ(three.exit_status, 0) << three.err << three.out;
  EXPECT_GT(service().most_photo_transfers_at_once(), 1);
  EXPECT_LE(service().most_photo_transfers_at_once(), 3);

  const std::vector<std::string> folders = names_in(sandbox / "one" / "demo");
  ASSERT_EQ(folders.size(), 4u);
  EXPECT_EQ(names_in(sandbox / "three" / "demo"), folders);
  for (const std::string& folder : folders) {
    const auto photos = names_in(sandbox / "three" / "demo" / folder);
    EXPECT_EQ(photos.size(), names_in(sandbox / "one" / "demo" / folder).size()) << folder;
    EXPECT_TRUE(all_photo_names(photos)) << folder;
  }
  // The same lines, in whatever order the albums reached them; a line naming the save location
  // names each run's own.
  auto lines = [](const std::string& out, const fs::path& root) {
    std::vector<std::string> split;
    for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
      end = std::min(out.find('\n', start), out.size());
      std::string line = out.substr(start, end - start);
      if (const auto at = line.find(root.string()); at != std::string::npos) {
        line.replace(at, root.string().size(), "<save location>");
      }
      split.push_back(line);
    }
    std::sort(split.begin(), split.end());
    return split;
  };
  EXPECT_EQ(lines(three.out, sandbox / "three"), lines(one.out, sandbox / "one"));
}

TEST_F(CliProgramTest, DownloadsIntoTheCurrentFolderWithoutOut) {
  ChildOptions options;
  options.working_folder = sandbox.path();
  const ChildResult result = run({"download", kTravel, "--albums", "3"}, options);
  ASSERT_EQ(result.exit_status, 0) << result.err << result.out;
  EXPECT_EQ(names_in(sandbox / "travel"), std::vector<std::string>{"海边日落3"});
  EXPECT_EQ(names_in(sandbox / "travel" / "海边日落3").size(), 3u);
}

TEST_F(CliProgramTest, FailingPhotosGiveStatusOne) {
  service().faults().primary_image_404 = true;
  service().faults().alternate_image_404 = true;
  const ChildResult result =
      run({"download", kTravel, "--albums", "3", "--out", sandbox.path().string()});
  EXPECT_EQ(result.exit_status, 1) << result.err << result.out;
  EXPECT_EQ(result.out.find("全部下载完毕"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("-------下载结束，未能全部保存--------\n\n共保存照片0张，失败3张；"
                            "有失败的相册：《海边日落》\n"),
            std::string::npos)
      << result.out;
}

TEST_F(CliProgramTest, UnknownSerialNumberStopsBeforeTheDownload) {
  const ChildResult result =
      run({"download", kTravel, "--albums", "1,9", "--out", sandbox.path().string()});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.err.find("no album 9"), std::string::npos) << result.err;
  EXPECT_FALSE(any_request_to(service().hosts().primary_image));
  EXPECT_TRUE(fs::is_empty(sandbox.path()));
}

TEST_F(CliProgramTest, WithheldAlbumChosenByNumberIsReportedAsNotSaved) {
  const ChildResult result =
      run({"download", kDemo, "--albums", "1,4", "--out", sandbox.path().string()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("album 4 (同学聚会) is withheld"), std::string::npos) << result.err;
  EXPECT_EQ(names_in(sandbox / "demo"), std::vector<std::string>{"春游5"});
}

TEST_F(CliProgramTest, CookieTextGoesWithEveryDownloadRequest) {
  const ChildResult result = run({"download", kTravel, "--albums", "3", "--cookie",
                                  "probe=42; P_INFO=x", "--out", sandbox.path().string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  int download_requests = 0;
  for (const auto& request : service().received()) {
    if (request.host != service().hosts().script &&
        request.host != service().hosts().primary_image) {
      continue;
    }
    if (request.path.find("albumlist") != std::string::npos) continue;
    ++download_requests;
    EXPECT_NE(request.header("Cookie").find("probe=42"), std::string::npos) << request.target;
  }
  EXPECT_EQ(download_requests, 4) << "album data and three photos";
}

TEST_F(CliProgramTest, CookieFileStandsInForTheBrowserCookieText) {
  sandbox.write_file("cookies.txt", ".photo.163.com\tTRUE\t/\tFALSE\t0\tP_INFO\tfrom-file\n");
  const ChildResult result =
      run({"download", kTravel, "--albums", "3", "--cookie-file",
           (sandbox / "cookies.txt").string(), "--out", (sandbox / "out").string()});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  bool sent = false;
  for (const auto& request : service().received()) {
    if (request.host == service().hosts().script && request.path.ends_with("/data/2003.js")) {
      sent = request.header("Cookie").find("P_INFO=from-file") != std::string::npos;
    }
  }
  EXPECT_TRUE(sent);
}

TEST_F(CliProgramTest, DoubleQuotesLeaveTheFolderName) {
  // Album 6 is named 路上\/:*?"<>|风景: no character a Windows file system refuses stays.
  const ChildResult result =
      run({"download", kDemo, "--albums", "6", "--out", sandbox.path().string()});
  ASSERT_EQ(result.exit_status, 0) << result.err << result.out;
  EXPECT_EQ(names_in(sandbox / "demo"), std::vector<std::string>{"路上风景3"});
  EXPECT_EQ(names_in(sandbox / "demo" / "路上风景3").size(), 3u);
}

bool holds_terminal_controls(const std::string& text) {
  return text.find('\x1b') != std::string::npos || text.find('\x07') != std::string::npos;
}

// The service's album names set the terminal's title, clear its screen and ring its bell.
TEST_F(CliProgramTest, AlbumNamesReachTheTerminalWithoutTheirControlCharacters) {
  service().faults().album_name_controls = true;
  const std::string shown = "?]0;owned??[2J海边日落?";

  const ChildResult table = run({"albums", kTravel});
  ASSERT_EQ(table.exit_status, 0) << table.err;
  EXPECT_FALSE(holds_terminal_controls(table.out)) << table.out;
  EXPECT_NE(table.out.find("3     " + shown), std::string::npos) << table.out;

  const ChildResult json = run({"albums", kTravel, "--json"});
  ASSERT_EQ(json.exit_status, 0) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out)[2]["name"], "\x1b]0;owned\x07\x1b[2J海边日落\x07")
      << "--json escapes them and keeps the name whole";

  const ChildResult download =
      run({"download", kTravel, "--albums", "3", "--out", sandbox.path().string()});
  ASSERT_EQ(download.exit_status, 0) << download.err << download.out;
  EXPECT_FALSE(holds_terminal_controls(download.out)) << download.out;
  EXPECT_FALSE(holds_terminal_controls(download.err)) << download.err;
  EXPECT_NE(download.out.find("准备下载相册《" + shown + "》"), std::string::npos) << download.out;
  // The folder loses them too, as it always did.
  EXPECT_EQ(names_in(sandbox / "travel"), std::vector<std::string>{"]0;owned[2J海边日落3"});
  EXPECT_EQ(names_in(sandbox / "travel" / "]0;owned[2J海边日落3").size(), 3u);
}

// "北京 2012" of travel, with a raw line break the service let into it.
TEST_F(CliProgramTest, AnAlbumWhoseNameHoldsALineBreakIsListedAndBackedUp) {
  service().faults().album_name_line_break = 2;
  const std::string shown = "北?京 2012";

  const ChildResult table = run({"albums", kTravel});
  ASSERT_EQ(table.exit_status, 0) << table.err;
  EXPECT_NE(table.out.find("2     " + shown), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("5     丽江古城"), std::string::npos) << table.out;

  const ChildResult download = run({"download", kTravel, "--out", sandbox.path().string()});
  EXPECT_EQ(download.exit_status, 0) << download.err << download.out;
  EXPECT_NE(download.out.find("获取相册《" + shown + "》---有6张照片\n"), std::string::npos)
      << download.out;
  EXPECT_NE(download.out.find("-----获取完毕,共计5个"), std::string::npos) << download.out;
  // The folder leaves the break out, as it does blanks.
  EXPECT_EQ(names_in(sandbox / "travel" / "北京20126").size(), 6u);
}

TEST_F(CliProgramTest, AnAlbumListEntryThatCannotBeReadIsToldAndTheRunIsNotWhole) {
  service().faults().album_entry_unreadable = 2;

  const ChildResult table = run({"albums", kTravel});
  EXPECT_EQ(table.exit_status, 1) << table.err;
  EXPECT_NE(table.err.find("1 entries of the album list could not be read"), std::string::npos)
      << table.err;

  const ChildResult download = run({"download", kTravel, "--out", sandbox.path().string()});
  EXPECT_EQ(download.exit_status, 1) << download.err << download.out;
  EXPECT_NE(download.out.find("相册列表中有1个相册的记录无法读取"), std::string::npos)
      << download.out;
  EXPECT_EQ(download.out.find("全部下载完毕"), std::string::npos) << download.out;
  EXPECT_EQ(names_in(sandbox / "travel").size(), 4u);
}

struct LostOutputCase {
  const char* name;
  ChildOutput output;
  const char* albums;
  int exit_status;
};

void PrintTo(const LostOutputCase& c, std::ostream* out) { *out << c.name; }

class CliLostOutputTest : public CliProgramTest,
                          public ::testing::WithParamInterface<LostOutputCase> {};

// Nobody reads the log any more: the download goes on to the end all the same.
TEST_P(CliLostOutputTest, DownloadGoesOnAndEndsWithItsOwnStatus) {
  const LostOutputCase& c = GetParam();
  ChildOptions options;
  options.output = c.output;
  const ChildResult result =
      run({"download", kDemo, "--albums", c.albums, "--out", sandbox.path().string()}, options);
  EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
  EXPECT_NE(result.err.find("standard output could not be written"), std::string::npos)
      << result.err;
  EXPECT_EQ(names_in(sandbox / "demo"), std::vector<std::string>{"春游5"});
  const auto saved = names_in(sandbox / "demo" / "春游5");
  EXPECT_EQ(saved.size(), 5u);
  EXPECT_TRUE(all_photo_names(saved));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CliLostOutputTest,
    ::testing::Values(LostOutputCase{"StandardOutputClosed", ChildOutput::closed, "1", 0},
                      LostOutputCase{"ReaderLeaves", ChildOutput::reader_leaves_early, "1", 0},
                      // Album 4 is withheld: the download's status is 1, whoever reads the log.
                      LostOutputCase{"ReaderLeavesAndAnAlbumIsWithheld",
                                     ChildOutput::reader_leaves_early, "1,4", 1}),
    [](const auto& info) { return info.param.name; });

struct InterruptCase {
  const char* name;
  // The log line that has to appear first; none: the owner's home page has been asked for (the
  // album list follows it, after a pause, and is printed whole at once).
  const char* after;
  bool download_started;
  const char* albums;   // the serial numbers chosen
  const char* jobs;     // albums at once
  int signal = SIGINT;  // Ctrl+C, or SIGTERM as `timeout` and service managers send
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.name; }

class CliInterruptTest : public CliProgramTest,
                         public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(CliInterruptTest, CtrlCStopsCleanlyWithoutHalfWrittenFiles) {
  // Photos trickle in, so an interruption in the download falls in the middle of one.
  service().faults().photo_chunk_delay_ms = 200;
  ChildOptions options;
  options.interrupt_signal = GetParam().signal;
  if (GetParam().after != nullptr) {
    const std::string after = GetParam().after;
    options.interrupt_when = [after](const std::string& out) {
      return out.find(after) != std::string::npos;
    };
  } else {
    options.interrupt_polled = [this] {
      for (const auto& request : service().received()) {
        if (request.path == "/travel/") return true;
      }
      return false;
    };
  }
  const ChildResult result = run({"download", kTravel, "--albums", GetParam().albums, "--jobs",
                                  GetParam().jobs, "--out", sandbox.path().string()},
                                 options);
  EXPECT_EQ(result.exit_status, 130) << result.err << result.out;
  EXPECT_NE(result.err.find("interrupted"), std::string::npos);
  EXPECT_EQ(result.out.find("全部下载完毕"), std::string::npos);
  EXPECT_EQ(result.out.find("准备下载相册《") != std::string::npos, GetParam().download_started)
      << result.out;
  EXPECT_LT(names_in(sandbox / "travel" / "西藏之旅8").size(), 8u);
  for (const std::string& folder : names_in(sandbox / "travel")) {
    EXPECT_TRUE(all_photo_names(names_in(sandbox / "travel" / folder)))
        << folder << ": a partial file was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CliInterruptTest,
    ::testing::Values(
        InterruptCase{"DuringTheAlbumList", nullptr, false, "1", "1"},
        InterruptCase{"DuringAPhoto", "准备下载相册《", true, "1", "1"},
        // Photos of three albums in flight at once.
        InterruptCase{"DuringPhotosOfThreeAlbums", "准备下载相册《", true, "1,2,3", "3"},
        InterruptCase{"TerminatedDuringTheAlbumList", nullptr, false, "1", "1", SIGTERM},
        InterruptCase{"TerminatedDuringPhotosOfTwoAlbums", "准备下载相册《", true, "1,2", "2",
                      SIGTERM}),
    [](const auto& info) { return info.param.name; });

// The temporary photo files below the folder.
std::vector<std::filesystem::path> part_files_below(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (std::filesystem::recursive_directory_iterator entry(folder, error), end;
       !error && entry != end; entry.increment(error)) {
    if (entry->path().filename().string().rfind(".tamberlo-photo-", 0) == 0) {
      found.push_back(entry->path());
    }
  }
  return found;
}

// A second Ctrl+C while a photo is still coming in (its body goes to its temporary file as it
// arrives) ends the program at once, without the orderly stop, and its temporary file goes
// with it.
TEST_F(CliProgramTest, ASecondCtrlCWithinAPhotoEndsAtOnceAndLeavesNoTemporaryFile) {
  // Photos of 3 MB that come 256 KB every half second: each is in flight for seconds, and in
  // its temporary file once more than the program holds in memory has come.
  sample::SampleService slow(sample::Fixture::bench(3, 3000000));
  slow.start();
  slow.faults().photo_chunk_delay_ms = 500;
  slow.faults().photo_chunk_bytes = 256 * 1024;
  // The orderly stop may end before a busy machine lets the second Ctrl+C out; then that run
  // shows the orderly stop, not the second Ctrl+C, and another run is made. Every run must end
  // with status 130 and no temporary file.
  bool ended_at_once = false;
  for (int run = 1; run <= 5 && !ended_at_once; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::filesystem::path out = sandbox.path() / std::to_string(run);
    std::filesystem::create_directories(out);
    bool photo_seen_in_flight = false;
    ChildOptions options;
    options.polled_interrupts = 2;
    // Both Ctrl+C while a photo's temporary file is there, the second as soon as the first has
    // been taken: long before the photo's next piece, so the orderly stop is still waiting.
    options.interrupt_polled = [&] {
      if (part_files_below(out).empty()) return false;
      photo_seen_in_flight = true;
      return true;
    };
    const ChildResult result = run_child(TAMBERLO_CLI_PROGRAM,
                                         {"download", "http://photo.163.com/bench/", "--out",
                                          out.string(), "--proxy", slow.proxy_url()},
                                         options);
    EXPECT_TRUE(photo_seen_in_flight);
    EXPECT_EQ(result.exit_status, 130) << result.err << result.out;
    EXPECT_EQ(part_files_below(out), std::vector<std::filesystem::path>{});
    // The orderly stop ends by saying so; the second Ctrl+C does not wait for it.
    ended_at_once = result.err.find("interrupted") == std::string::npos;
  }
  EXPECT_TRUE(ended_at_once);
}

}  // namespace
}  // namespace tamberlo::cli
