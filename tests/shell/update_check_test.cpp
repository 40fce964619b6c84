// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/tasks/update_check.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>

#include "http/http_client.h"
#include "sample-service/sample_service.h"
#include "shell/window/main_window.h"
#include "shell/window_test_support.h"
#include "support/shared_http_client.h"

namespace tamberlo::test {
namespace {

// One published newest version per row. Each row gives the newest-version label's expected text,
// the text of 标签_banbenjieguo, and whether a message box must appear after the check.
struct UpdateCase {
  const char* newest;
  const char* newest_shown;
  const char* result_shown;  // what 标签_banbenjieguo shows after the check
  bool message;
};

// Put into the result label before each check; rows expecting it show the check left the label
// alone.
const char* kKept = "(earlier text)";
const char* kNewer = "有新版，联系客服获取最新版或打开作者主页去下载";

void PrintTo(const UpdateCase& c, std::ostream* out) { *out << "newest " << c.newest; }

// One window serves all rows, its start-up sequence run once in SetUpTestSuite. Each row starts
// its own sample service and points the shared HTTP client at it as a proxy.
class UpdateCheckTest : public ::testing::TestWithParam<UpdateCase> {
 protected:
  static void SetUpTestSuite() {
    window = std::make_unique<MainWindow>(window_options());
    window->show();
    window->run_startup_sequence();
  }
  static void TearDownTestSuite() {
    window.reset();
    // Cleared so later suites reach the network through the shared client directly.
    test::http_client().set_proxy("");
  }
  static std::unique_ptr<MainWindow> window;
};

std::unique_ptr<MainWindow> UpdateCheckTest::window;

TEST_P(UpdateCheckTest, ShowsTheNewestVersionAndItsVerdict) {
  const UpdateCase& expected = GetParam();
  sample::Fixture fixture = sample::Fixture::demo();
  fixture.newest_version = expected.newest;
  sample::SampleService service(fixture);
  service.start();
  test::http_client().set_proxy(service.proxy_url());
  RecordedMessages messages(*window);
  auto* result = window->help_page().update_result;
  result->setText(QString::fromUtf8(kKept));
  auto* newest = window->help_page().newest_version;
  // The wait below watches this placeholder; its change marks the worker's answer as arrived.
  newest->setText(QStringLiteral("(before)"));

  QTest::mouseClick(window->help_page().check_update, Qt::LeftButton);
  // The page is read on a worker; the window shows the answer when it comes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return newest->text() != QStringLiteral("(before)"); }, 10000));

  EXPECT_EQ(newest->text(), QString::fromUtf8(expected.newest_shown));
  EXPECT_EQ(result->text(), QString::fromUtf8(expected.result_shown));
  EXPECT_EQ(messages.texts(),
            expected.message
                ? QStringList{QString::fromUtf8("有新版本，联系客服索取，点击作者主页去下载")}
                : QStringList{});
  // The last request must be for the download page on the program's own host.
  const auto requests = service.received();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().host, "www.tamberlo.example");
  EXPECT_EQ(requests.back().path, "/download/softzuixinv/index.html");
}

// Checked against the running version "2.0". "3.0" and "10" are both newer, so "10" is compared as
// a number rather than as text, where it would sort before "2.0". A lower "1.9" leaves the result
// text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Versions, UpdateCheckTest,
    ::testing::Values(UpdateCase{"2.0", "2.0", "无需更新", false},
                      UpdateCase{"3.0", "3.0", kNewer, true}, UpdateCase{"10", "10", kNewer, true},
                      // Only whole numbers count: 2.1 is not announced to a 2.0 program.
                      UpdateCase{"2.1", "2.1", kKept, false},
                      UpdateCase{"1.9", "1.9", kKept, false}));

// With no listener the request fails. The newest-version label is emptied and the result label
// explains the failure, with no message box.
TEST(UpdateCheckOffline, AnUnreachablePageSaysTheCheckFailed) {
  MainWindow window(window_options());
  window.run_startup_sequence();
  // Nothing listens on the discard port of the loopback address.
  test::http_client().set_proxy("http://127.0.0.1:9");
  RecordedMessages messages(window);
  window.help_page().newest_version->setText(QStringLiteral("2.0"));
  window.help_page().update_result->setText(QString::fromUtf8("无需更新"));
  window.check_for_update();
  auto* newest = window.help_page().newest_version;
  // Polled for up to 30 seconds, long enough for a failed connection to be reported.
  ASSERT_TRUE(QTest::qWaitFor([&] { return newest->text().isEmpty(); }, 30000));
  test::http_client().set_proxy("");
  EXPECT_TRUE(window.help_page().update_result->text().startsWith(
      QString::fromUtf8("检查更新失败：无应答（")))
      << window.help_page().update_result->text().toStdString();
  EXPECT_TRUE(messages.texts().isEmpty());
}

struct PageCase {
  const char* page;
  const char* newest;
  UpdateOutcome outcome;
};

// With running version "2.0" and marker "lumarokh", the version lies between "#lumarokh@@" and the
// next "#lumarokh", and only the first pair counts. A missing end or a differently cased marker
// reads nothing. "beta" is read but left unchanged, and " 12" keeps its space yet counts as newer.
TEST(UpdatePage, MarkersDecideWhatIsRead) {
  const PageCase cases[] = {
      {"<p>#lumarokh@@2.0#lumarokh</p>", "2.0", UpdateOutcome::up_to_date},
      {"#lumarokh@@3.0#lumarokh ... #lumarokh@@9.0#lumarokh", "3.0", UpdateOutcome::newer},
      {"#lumarokh@@3.0 without an end", "", UpdateOutcome::unchanged},
      {"no markers at all", "", UpdateOutcome::unchanged},
      {"#lumarokh@@beta#lumarokh", "beta", UpdateOutcome::unchanged},
      {"#lumarokh@@ 12#lumarokh", " 12", UpdateOutcome::newer},
      {"#LUMAROKH@@3.0#LUMAROKH", "", UpdateOutcome::unchanged},
  };
  for (const PageCase& item : cases) {
    SCOPED_TRACE(item.page);
    const UpdateVerdict verdict = judge_update_page(item.page, "2.0", "lumarokh");
    EXPECT_EQ(verdict.newest, item.newest);
    EXPECT_EQ(verdict.outcome, item.outcome);
  }
}

}  // namespace
}  // namespace tamberlo::test
