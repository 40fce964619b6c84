// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cookie_file_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "http/cookie_limits.h"
#include "http/cookie_store.h"
#include "support/sandbox.h"

namespace tamberlo::cli {
namespace {

struct CookieFileCase {
  const char* name;
  const char* text;
  const char* problem;  // a piece of the problem, "" for none
};

// Lets gtest show the case's name in failure messages instead of dumping its bytes.
void PrintTo(const CookieFileCase& c, std::ostream* out) { *out << c.name; }

class CookieFileCheckTest : public ::testing::TestWithParam<CookieFileCase> {};

// An empty problem means the file must pass; otherwise the reason must contain the problem text,
// so each case pins a fragment rather than the whole message.
TEST_P(CookieFileCheckTest, NamesTheFirstBadLine) {
  test::Sandbox sandbox;
  sandbox.write_file("cookies.txt", GetParam().text);
  const Outcome<void> checked = check_cookie_file((sandbox / "cookies.txt").string());
  if (std::string_view(GetParam().problem).empty()) {
    EXPECT_TRUE(checked.ok()) << checked.reason();
  } else {
    // ASSERT stops the test here, so the reason is searched only when the check failed.
    ASSERT_FALSE(checked.ok());
    EXPECT_NE(checked.reason().find(GetParam().problem), std::string::npos) << checked.reason();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CookieFileCheckTest,
    ::testing::Values(
        CookieFileCase{"Empty", "", ""},
        CookieFileCase{"CurlExport",
                       "# Netscape HTTP Cookie File\n\n"
                       ".photo.163.com\tTRUE\t/\tFALSE\t0\tP_INFO\tx\r\n"
                       "#HttpOnly_.photo.163.com\tTRUE\t/\tFALSE\t1999999999\tNTES_SESS\tabc\n",
                       ""},
        CookieFileCase{"EmptyValueWithoutItsTab", "photo.163.com\tFALSE\t/\tFALSE\t0\tflag\n", ""},
        CookieFileCase{"SpacesForTabs", "# ok\n.photo.163.com TRUE / FALSE 0 P_INFO x\n",
                       "line 2: expected 7 fields"},
        CookieFileCase{"JsonExport", "[{\"name\":\"P_INFO\",\"value\":\"x\"}]\n", "line 1"},
        CookieFileCase{"ExpiryNotANumber", ".photo.163.com\tTRUE\t/\tFALSE\tsoon\tP_INFO\tx\n",
                       "expiry"},
        CookieFileCase{"NoName", ".photo.163.com\tTRUE\t/\tFALSE\t0\t\tx\n", "name"},
        CookieFileCase{"NoDomain", "#HttpOnly_\tTRUE\t/\tFALSE\t0\tNTES_SESS\tx\n", "domain"}),
    [](const auto& info) { return info.param.name; });

// A missing path and a folder both fail, each with a non-empty reason.
TEST(CookieFileCheckPathTest, MissingFileAndFolderAreProblems) {
  test::Sandbox sandbox;
  for (const auto& path : {sandbox / "absent.txt", sandbox.path()}) {
    const Outcome<void> checked = check_cookie_file(path.string());
    ASSERT_FALSE(checked.ok()) << path;
    EXPECT_NE(checked.reason(), "") << path;
  }
}

// Refused by its size before a byte is read: a huge file read whole would take gigabytes.
TEST(CookieFileCheckPathTest, AFileAboveSixteenMegabytesIsRefusedUnread) {
  test::Sandbox sandbox;
  const auto path = sandbox / "cookies.txt";
  std::ofstream(path) << ".photo.163.com\tTRUE\t/\tFALSE\t0\tP_INFO\tx\n";
  // Extends the file to one byte over kMaxCookieFileBytes, padding with zero bytes; the valid
  // first line shows that the refusal comes from the size alone.
  std::filesystem::resize_file(path, kMaxCookieFileBytes + 1);
  const Outcome<void> checked = check_cookie_file(path.string());
  ASSERT_FALSE(checked.ok());
  EXPECT_NE(checked.reason().find("larger than 16 MB"), std::string::npos);
  // CookieStore::load_netscape applies the same limit with the same wording, so the check and the
  // loader agree.
  const Outcome<void> loaded = CookieStore().load_netscape(path.string());
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.reason().find("larger than 16 MB"), std::string::npos) << loaded.reason();
}

}  // namespace
}  // namespace tamberlo::cli
