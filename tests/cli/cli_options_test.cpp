// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tamberlo::cli {
namespace {

// Parsed keeps the parse result together with whatever the parser wrote to its two streams, so a
// test can check the messages as well as the options.
struct Parsed {
  ParsedCommandLine result;
  std::string out;
  std::string err;
};

// The program name goes in front, as argv[0] would be; the vector is taken by value, so this
// insert never changes the caller's list.
Parsed parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "tamberlo-cli");
  std::ostringstream out;
  std::ostringstream err;
  // The parser writes to string streams here instead of the terminal, and their text is copied out
  // once parsing returns.
  ParsedCommandLine result =
      parse_command_line(static_cast<int>(arguments.size()), arguments.data(), out, err);
  return {std::move(result), out.str(), err.str()};
}

TEST(CliOptionsTest, AlbumsWithItsFlags) {
  const Parsed parsed = parse({"albums", "http://photo.163.com/demo/", "--own", "--json"});
  ASSERT_TRUE(parsed.result.options);
  const CliOptions& options = *parsed.result.options;
  EXPECT_EQ(options.command, Command::albums);
  EXPECT_EQ(options.address, "http://photo.163.com/demo/");
  EXPECT_TRUE(options.own);
  EXPECT_TRUE(options.json);
  EXPECT_FALSE(options.proxy);
}

// Both lists must give the same options, whether the common --proxy and --cookie come before the
// command or after its own flags; own stays false because neither list has --own.
TEST(CliOptionsTest, CommonOptionsStandBeforeOrAfterTheCommand) {
  for (const auto& arguments :
       {std::vector<const char*>{"--proxy", "http://127.0.0.1:9", "--cookie", "a=1", "download",
                                 "http://photo.163.com/demo/", "--albums", "1,3", "--out", "d"},
        std::vector<const char*>{"download", "http://photo.163.com/demo/", "--albums", "1,3",
                                 "--out", "d", "--proxy", "http://127.0.0.1:9", "--cookie",
                                 "a=1"}}) {
    const Parsed parsed = parse(arguments);
    ASSERT_TRUE(parsed.result.options) << parsed.err;
    const CliOptions& options = *parsed.result.options;
    EXPECT_EQ(options.command, Command::download);
    EXPECT_EQ(options.albums, "1,3");
    EXPECT_EQ(options.out, "d");
    EXPECT_EQ(options.proxy, "http://127.0.0.1:9");
    EXPECT_EQ(options.cookie, "a=1");
    EXPECT_FALSE(options.own);
  }
}

// --version and --help give no options to run, only the success status and text on standard
// output.
TEST(CliOptionsTest, VersionAndHelpEndWithoutARun) {
  const Parsed version = parse({"--version"});
  EXPECT_FALSE(version.result.options);
  EXPECT_EQ(version.result.exit_status, kExitSuccess);
  // The version, the licence and the libraries the program runs with, as the window says them.
  EXPECT_TRUE(version.out.starts_with("tamberlo-cli 2.0\n")) << version.out;
  EXPECT_NE(version.out.find("(GPL-3.0-or-later)"), std::string::npos) << version.out;
  // The expected libcurl version is read at run time from the linked library, so the check holds
  // whichever libcurl the test runs with.
  const std::string curl = std::string("libcurl ") + curl_version_info(CURLVERSION_NOW)->version;
  EXPECT_NE(version.out.find(curl), std::string::npos) << version.out;
  // RE2's version is the packaged one, known when the program was built.
  EXPECT_NE(version.out.find("RE2 2"), std::string::npos) << version.out;
  EXPECT_TRUE(version.out.ends_with(".\n")) << version.out;

  const Parsed help = parse({"--help"});
  EXPECT_FALSE(help.result.options);
  EXPECT_EQ(help.result.exit_status, kExitSuccess);
  EXPECT_NE(help.out.find("download"), std::string::npos);
  EXPECT_NE(help.out.find("--proxy"), std::string::npos);
}

// The cases are, in order: no command, a command without an address, an unknown command, --albums
// given to albums, --json given to download, --out without a value, and a second address; each
// must give no options, kExitBadUsage and a message.
TEST(CliOptionsTest, UsageErrorsGiveStatusTwo) {
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"albums"},
      {"fetch", "http://photo.163.com/demo/"},
      {"albums", "http://photo.163.com/demo/", "--albums", "1"},
      {"download", "http://photo.163.com/demo/", "--json"},
      {"download", "http://photo.163.com/demo/", "--out"},
      {"albums", "a", "b"},
  };
  for (const auto& arguments : bad) {
    const Parsed parsed = parse(arguments);
    EXPECT_FALSE(parsed.result.options);
    EXPECT_EQ(parsed.result.exit_status, kExitBadUsage);
    EXPECT_FALSE(parsed.err.empty());
  }
}

TEST(CliOptionsTest, JobsTakeOneToEightAlbumsAtOnce) {
  // Without --jobs, a download takes one album at a time.
  EXPECT_EQ(parse({"download", "http://photo.163.com/demo/"}).result.options->jobs, 1);
  for (const char* good : {"1", "3", "8"}) {
    const Parsed parsed = parse({"download", "http://photo.163.com/demo/", "--jobs", good});
    ASSERT_TRUE(parsed.result.options) << good << ": " << parsed.err;
    EXPECT_EQ(parsed.result.options->jobs, std::stoi(good));
  }
  // Out of range, negative, fractional, non-numeric, trailing letters and empty are all refused,
  // and the message quotes the value as given; "3x", for example, is not read as 3.
  for (const char* bad : {"0", "9", "-1", "2.5", "three", "3x", ""}) {
    const Parsed parsed = parse({"download", "http://photo.163.com/demo/", "--jobs", bad});
    EXPECT_FALSE(parsed.result.options) << bad;
    EXPECT_EQ(parsed.result.exit_status, kExitBadUsage) << bad;
    EXPECT_NE(parsed.err.find("--jobs: the number of albums to download at the same time goes "
                              "from 1 to 8 (got \"" +
                              std::string(bad) + "\")"),
              std::string::npos)
        << parsed.err;
  }
  // A valid count is still refused for albums, since --jobs belongs to download only.
  EXPECT_FALSE(parse({"albums", "http://photo.163.com/demo/", "--jobs", "2"}).result.options)
      << "only a download runs albums at once";
}

}  // namespace
}  // namespace tamberlo::cli
