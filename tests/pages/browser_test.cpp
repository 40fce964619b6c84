// SPDX-License-Identifier: GPL-3.0-or-later
// The backup pages in a real browser: Debian's chromium, headless, loads them from file://.
// The DOM it dumps after the pages' own script ran shows what a person would see. The viewer's
// interaction, the accessibility check and the screenshots are in browser/ (puppeteer-core).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pages/backup_fixture.h"
#include "pages/backup_pages.h"
#include "pages/page_text.h"
#include "support/sandbox.h"
#include "text/utf8_path.h"

// Lets posix_spawnp hand chromium the test's own environment, PATH included.
extern char** environ;

namespace tamberlo::pages {
namespace {

using test::attribute_values;
using test::file_text;
using test::FixtureAlbum;
using test::write_album;
namespace fs = std::filesystem;

const std::string kHostileName = "<script>alert(1)</script>";

// Returns the first executable chromium, then chromium-browser, in PATH order (only /usr/bin when
// PATH is unset); an empty path means none was found, which SetUp turns into a skip.
fs::path find_chromium() {
  const char* path = std::getenv("PATH");
  std::string folders = path == nullptr ? "/usr/bin" : path;
  // The <= also tries the segment after the last colon: for "/a:/b", start 0 gives "/a", start 3
  // gives "/b", and start 6 ends the loop.
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    for (const char* name : {"chromium", "chromium-browser"}) {
      const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// file:///... with every segment of the absolute path percent-encoded.
std::string file_address(const fs::path& file) {
  std::string address = "file://";
  for (const fs::path& part : fs::absolute(file).relative_path()) {
    address += "/" + url_segment(utf8_from_path(part));
  }
  return address;
}

class PagesInBrowser : public test::SandboxTest {
 protected:
  void SetUp() override {
    chromium = find_chromium();
    if (chromium.empty()) {
      GTEST_SKIP() << "chromium is not installed (Debian's package chromium; scripts/setup.sh "
                      "installs it when the tests are built): the pages are not looked at in a "
                      "browser";
    }
    owner = sandbox / "fixture-owner";
    hostile = write_album(owner, {"家人 #1 100%", kHostileName, test::browser_album_photos()});
    // Its & checks escaping both as text (&amp;) and in the owner page's link (%26).
    write_album(owner, {"旅行 & 风景 2008",
                        "旅行 & 风景 2008",
                        {{1, "1_a.jpg", "", 900, 600}, {2, "2_b.jpg", "", 600, 900}}});
    // An album with no photos must still be listed.
    write_album(owner, {"空相册0", "空相册", {}});
    const PagesReport report = make_backup_pages(owner);
    // Failing here ends SetUp, so no test reads half-written pages.
    ASSERT_TRUE(report.complete());
  }

  // Runs chromium on the address with the options after the common ones; its standard output
  // is the result.
  std::string run_chromium(const std::vector<std::string>& options, const std::string& address) {
    // A new user-data-dir per run, numbered by runs, keeps profile state from one run out of the
    // next; the output files are instead truncated on each open.
    const fs::path profile = sandbox / ("profile-" + std::to_string(++runs));
    const fs::path output = sandbox / "chromium.out";
    const fs::path errors = sandbox / "chromium.err";
    // If timeout kills the browser after 120 seconds, it exits non-zero, and the status check
    // below fails.
    std::vector<std::string> arguments = {"timeout",
                                          "120",
                                          chromium.string(),
                                          "--headless",
                                          "--no-sandbox",
                                          "--disable-gpu",
                                          "--disable-quic",
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--hide-scrollbars",
                                          "--user-data-dir=" + profile.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(address);
    std::vector<char*> argv;
    // argv points into the strings held by arguments, so arguments must outlive posix_spawnp; the
    // null pointer ends the list.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Nothing comes in on standard input; output and errors go to files, so the DOM can be read
    // back and the errors quoted on failure.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // argv[0] is timeout, found on PATH; posix_spawnp returns 0 or an error number.
    const int started = posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(started, 0) << "cannot start chromium";
    int status = 0;
    if (started == 0) ::waitpid(child, &status, 0);
    EXPECT_TRUE(started == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "chromium failed on " << address << ":\n"
        << file_text(errors);
    return file_text(output);
  }

  // The fragment is added after encoding, so its # stays a fragment separator and is not turned
  // into %23.
  std::string dom(const fs::path& page, const std::string& fragment = "") {
    return run_chromium({"--dump-dom"}, file_address(page) + fragment);
  }

  fs::path chromium, owner, hostile;
  int runs = 0;
};

TEST_F(PagesInBrowser, AlbumPageShowsEveryPhotoAndTheHostileNameAsText) {
  const std::string page = dom(hostile / "index.html");
  // Every saved photo, in album order, each with its thumbnail.
  const std::vector<std::string> links = attribute_values(page, "<a class=\"photo\"", "href");
  // Index 5 holds photo 7 and the last is photo 14: the sixth photo, reported by the message
  // below, has no link.
  ASSERT_EQ(links.size(), 13u) << page;
  EXPECT_EQ(links[0], "1_x.jpg");
  // Space, #, %, & and ' in the file name are each percent-encoded.
  EXPECT_EQ(links[2], "3%20a%23b%25c%26%27d%20%E4%B8%AD%E6%96%87.jpg");
  EXPECT_EQ(links[5], "7_x.jpg");
  EXPECT_EQ(links.back(), "14_x.jpg");
  EXPECT_EQ(attribute_values(page, "<img", "src").front(), ".thumbnails/1_x.jpg");
  EXPECT_NE(page.find("第 6 张未能保存"), std::string::npos);
  // The name is text in the heading; no element came of it.
  EXPECT_NE(page.find("<h1>&lt;script&gt;alert(1)&lt;/script&gt;</h1>"), std::string::npos);
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  // The viewer script ran from file:// and added its viewer, a dialog not yet open.
  EXPECT_NE(page.find("<dialog class=\"viewer\" aria-labelledby=\"viewer-title\">"),
            std::string::npos);
}

TEST_F(PagesInBrowser, OwnerPageListsTheAlbums) {
  const std::string page = dom(owner / "index.html");
  const std::vector<std::string> albums = attribute_values(page, "<a class=\"album\"", "href");
  // The albums are listed in this order, each linking to its folder's index.html, and the empty
  // album is included.
  EXPECT_EQ(albums, (std::vector<std::string>{
                        "%E5%AE%B6%E4%BA%BA%20%231%20100%25/index.html",
                        "%E6%97%85%E8%A1%8C%20%26%20%E9%A3%8E%E6%99%AF%202008/index.html",
                        "%E7%A9%BA%E7%9B%B8%E5%86%8C0/index.html"}))
      << page;
  EXPECT_NE(page.find("<span class=\"album-name\">&lt;script&gt;alert(1)&lt;/script&gt;</span>"),
            std::string::npos);
  // This is stricter than the album page check: the owner page's DOM holds no script element at
  // all.
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"album-name\">旅行 &amp; 风景 2008</span>"), std::string::npos);
}

}  // namespace
}  // namespace tamberlo::pages
