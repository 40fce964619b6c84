// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/desktop_opener.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "support/sandbox.h"

// The desktop's opener as the window starts it, played by a script of the same name on the
// search path: a program that ends with an error is told, one that shows the address is not.
namespace tamberlo::test {
namespace {

namespace fs = std::filesystem;

struct OpenerCase {
  const char* title;
  const char* script;  // the opener's body; nullptr: there is no opener at all
  const char* reason;  // what the window is told; nullptr: nothing, the address opened
};

void PrintTo(const OpenerCase& c, std::ostream* out) { *out << c.title; }

class DesktopOpenerTest : public ::testing::TestWithParam<OpenerCase> {
 protected:
  DesktopOpenerTest() : search_path_(qgetenv("PATH")) {
    fs::create_directories(sandbox / "bin");
    qputenv("PATH", QByteArray::fromStdString((sandbox / "bin").string()));
  }
  ~DesktopOpenerTest() override { qputenv("PATH", search_path_); }

  // The opener writes the address it was given to `given`, then does what the case says; it
  // finds nothing on the search path, which holds only itself.
  void install_opener(const char* body) {
    const std::string given = (sandbox / "given").string();
    sandbox.write_file("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + given +
                                           ".part' && /bin/mv '" + given + ".part' '" + given +
                                           "'\n" + body + "\n");
    fs::permissions(sandbox / "bin" / "xdg-open", fs::perms::owner_all);
  }

  Sandbox sandbox;

 private:
  QByteArray search_path_;
};

TEST_P(DesktopOpenerTest, AnOpenerThatFailsIsToldAndOneThatOpenedIsNot) {
  const OpenerCase& c = GetParam();
  if (c.script != nullptr) install_opener(c.script);
  const fs::path page = sandbox / "相册 demo" / "index.html";
  std::optional<QString> told;

  open_with_desktop(QUrl::fromLocalFile(QString::fromStdString(page.string())),
                    [&](const QString& reason) { told = reason; });

  if (c.reason != nullptr) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.has_value(); }, 30000));
    EXPECT_EQ(told->toStdString(), c.reason);
  } else {
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(sandbox / "given"); }, 30000));
    QTest::qWait(300);  // the opener's end reaches the window
    EXPECT_FALSE(told.has_value()) << told->toStdString();
  }
  if (c.script != nullptr) {
    // The page as a path, which the opener and the browser take whatever its characters.
    EXPECT_EQ(sandbox.read_file("given"), page.string());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Openers, DesktopOpenerTest,
    ::testing::Values(
        OpenerCase{"TheBrowserShowsThePage", "exit 0", nullptr},
        OpenerCase{"TheBrowserRefusesToRun",
                   "echo 'starting' >&2\n"
                   "echo '[2:2:1213/163542.541588:ERROR:zygote_host_impl_linux.cc(103)] Running as "
                   "root without --no-sandbox is not supported.' >&2\nexit 1",
                   "xdg-open 退出码 1：Running as root without --no-sandbox is not supported."},
        OpenerCase{"NoProgramForTheAddress", "exit 3", "xdg-open 退出码 3"},
        OpenerCase{"TheOpenerIsKilled", "kill -9 $$", "xdg-open 异常结束"},
        OpenerCase{"NoOpenerAtAll", nullptr, "无法启动 xdg-open"}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace tamberlo::test
