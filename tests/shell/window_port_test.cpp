/*
 * Tests a window port that worker threads use to write and read the main window's controls, and
 * check what the window shows afterwards. A worker's writes must arrive in order, and its own
 * reads must see them. Texts are converted to and from the local encoding, the log replaces
 * control characters, and covers are scaled to the column width. A worker's message or wait blocks
 * it until it is answered or stopped. Each test gets a shown MainWindow with its messages
 * recorded, and teardown stops every task.
 */
#include "catalogue/window_port.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <string>

#include "shell/album_list_view.h"
#include "shell/event_wait.h"
#include "shell/main_window.h"
#include "shell/qt_window_port.h"
#include "shell/window_test_support.h"
#include "text/encoding.h"

namespace tamberlo::test {
namespace {

// Expected values are built in the same local encoding the port takes and returns, so comparisons
// are byte for byte.
std::string local(const char* utf8) { return utf8_to_local(utf8); }

// Encodes a solid square as PNG bytes for list_set_cover. For example, png(Qt::red, 300) gives a
// 300x300 picture, which a cover column 100 wide shows at 100x100.
QByteArray png(Qt::GlobalColor colour, int side) {
  QImage picture(side, side, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

class WindowPortTest : public ::testing::Test {
 protected:
  // messages is declared after window, so it is built on a window that already exists. Showing the
  // window gives isHidden checks a real visible state to change.
  WindowPortTest() : window(window_options()), messages(window) { window.show(); }
  // Stopping here releases any worker still blocked in a port call before the window is destroyed.
  ~WindowPortTest() override { window.stop_tasks(); }

  // qWaitFor keeps the window thread processing events for up to 10 s, so the worker's queued
  // calls are served while it runs. The final processEvents delivers whatever it posted last
  // before the test asserts. A failed ASSERT returns only from this helper.
  void run_on_worker(std::function<void()> routine) {
    window.workers().start_worker_thread(std::move(routine));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.workers().running() == 0; }, 10000));
    QCoreApplication::processEvents();
  }

  MainWindow window;
  RecordedMessages messages;
  WindowPort& port() { return window.port(); }
};

TEST_F(WindowPortTest, WorkerWritesArriveInOrderAndItsReadsSeeThem) {
  std::string input_seen;
  int rows_seen = 0;
  std::string cell_seen;
  run_on_worker([&] {
    port().set_text(control::kStatus, local("第一"));
    port().append_log(local("一\r\n"));
    port().set_text(control::kInput, local("abc 相册"));
    input_seen = port().text(control::kInput);
    port().list_clear();
    for (int i = 0; i < 50; ++i) {
      const int row = port().list_append_row();
      port().list_set_cell(row, column::kName, local("相册") + std::to_string(row));
      // Odd rows are ticked and even rows are not, so row 3 reads 1 and row 4 reads 0.
      port().list_set_tick(row, row % 2);
      port().append_log(std::to_string(row) + "\r\n");
    }
    rows_seen = port().list_row_count();
    cell_seen = port().list_cell(49, column::kName);
    port().set_text(control::kStatus, local("完毕"));
    port().set_visible(control::kDownloadButton, false);
    port().set_progress_maximum(50);
    port().set_progress_position(25);
  });
  EXPECT_EQ(input_seen, local("abc 相册"));
  EXPECT_EQ(rows_seen, 50);
  EXPECT_EQ(cell_seen, local("相册49"));
  EXPECT_EQ(window.control_as<QLabel>("标签_动态")->text(), QString::fromUtf8("完毕"));
  EXPECT_TRUE(window.control("按钮_下载选中")->isHidden());
  std::string expected_log = local("一\r\n");
  for (int i = 0; i < 50; ++i) expected_log += std::to_string(i) + "\r\n";
  EXPECT_EQ(window.log_text(), expected_log);
  // Read back through the port, the log keeps its "\r\n" line ends, the same as log_text.
  EXPECT_EQ(port().text(control::kLog), expected_log);
  EXPECT_EQ(window.album_list().tick(3), 1);
  EXPECT_EQ(window.album_list().tick(4), 0);
}

TEST_F(WindowPortTest, TextsCrossAsGbkInBothDirections) {
  port().set_text(control::kAlbumsChosen, local("总共需下载[2]个相册"));
  EXPECT_EQ(window.control_as<QLabel>("标签_选择了相册数量")->text(),
            QString::fromUtf8("总共需下载[2]个相册"));
  window.control_as<QLineEdit>("编辑框_保存位置")->setText(QString::fromUtf8("/照片/备份"));
  EXPECT_EQ(port().text(control::kSaveLocation), local("/照片/备份"));
  // The service choice starts at its first entry.
  EXPECT_EQ(port().current_index(control::kServiceChoice), 0);
  port().set_current_index(control::kTabs, 1);
  EXPECT_EQ(port().current_index(control::kTabs), 1);
}

// An album name from the service with terminal control sequences, a lone CR and DEL: the log
// shows "?" for each, and keeps its "\r\n" line ends and tabs.
TEST_F(WindowPortTest, LogShowsControlCharactersAsQuestionMarks) {
  run_on_worker([&] {
    port().append_log(local("准备下载相册《\x1b]0;owned\x07\x1b[2J春游\r游\x7f》\r\n\t下一行\r\n"));
  });
  const std::string shown = local("准备下载相册《?]0;owned??[2J春游?游?》\r\n\t下一行\r\n");
  EXPECT_EQ(window.log_text(), shown);
  // The edit control itself shows "\n" where the stored log keeps "\r\n".
  EXPECT_EQ(window.control_as<QPlainTextEdit>("编辑框_操作记录")->toPlainText(),
            QString::fromUtf8("准备下载相册《?]0;owned??[2J春游?游?》\n\t下一行\n"));
}

TEST_F(WindowPortTest, CoversAreScaledAndABadPictureKeepsTheLastOne) {
  AlbumListView& list = window.album_list();
  list.append_row();
  list.append_row();
  list.append_row();
  port().list_set_column_width(column::kCover, 100);
  port().list_set_cover(0, png(Qt::red, 300).toStdString());
  // Bytes that are not a picture leave row 1 with the last cover set, row 0's red, as the check
  // below expects.
  port().list_set_cover(1, "not a picture");
  // A 40-pixel picture is scaled up to the 100-pixel column, so its centre pixel is still blue.
  port().list_set_cover(2, png(Qt::blue, 40).toStdString());
  const auto colour = [&](int row) {
    return list.topLevelItem(row)
        ->icon(column::kCover)
        .pixmap(100, 100)
        .toImage()
        .pixelColor(50, 50);
  };
  EXPECT_EQ(list.topLevelItem(0)->icon(column::kCover).availableSizes().value(0), QSize(100, 100));
  EXPECT_EQ(colour(0), QColor(Qt::red));
  EXPECT_EQ(colour(1), QColor(Qt::red));
  EXPECT_EQ(colour(2), QColor(Qt::blue));
  EXPECT_EQ(list.iconSize(), QSize(100, 100));
  // A width of zero hides the cover column instead of drawing it empty.
  port().list_set_column_width(column::kCover, 0);
  EXPECT_TRUE(list.isColumnHidden(column::kCover));
}

TEST_F(WindowPortTest, AWorkersMessageLeavesTheWindowUsableAndWaitsForItsAnswer) {
  std::function<void()> answer;
  bool held_window = true;
  // The handler keeps the done callback instead of calling it, so the worker stays inside
  // show_message until answer() runs.
  window.messages().set_handler([&](const QString&, bool holds_window, std::function<void()> done) {
    held_window = holds_window;
    answer = std::move(done);
  });
  std::atomic<bool> returned{false};
  window.workers().start_worker_thread([&] {
    port().show_message(local("全部下载完毕"));
    returned = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(answer); }, 5000));
  EXPECT_FALSE(held_window);
  // After a further 100 ms the worker still has not returned, which shows it waits for the answer.
  QTest::qWait(100);
  EXPECT_FALSE(returned);
  answer();
  EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
}

TEST_F(WindowPortTest, StoppingReleasesWorkersBlockedInWaitsMessagesAndReads) {
  // This handler never answers, so only stop_tasks can free the worker blocked in show_message.
  window.messages().set_handler([](const QString&, bool, std::function<void()>) {});  // never
  std::atomic<int> wait_result{-1};
  std::atomic<bool> message_returned{false};
  // A ten-minute wait yields 0 when it is cut short by the stop.
  window.workers().start_worker_thread([&] { wait_result = port().wait(600'000) ? 1 : 0; });
  window.workers().start_worker_thread([&] {
    port().show_message("x");
    message_returned = true;
  });
  QTest::qWait(100);
  window.stop_tasks();  // joins both workers: a worker left blocked would hang the test here
  EXPECT_EQ(wait_result, 0);
  EXPECT_TRUE(message_returned);
  // After the stop a worker's read no longer waits for the window.
  std::string text = "unchanged";
  // This is a fresh pool, since the window's workers were already joined. A read after the stop
  // returns an empty string at once.
  WorkerThreads late;
  late.start_worker_thread([&] { text = port().text(control::kStatus); });
  late.join_all();
  EXPECT_EQ(text, "");
}

TEST_F(WindowPortTest, WaitOnTheWindowThreadRunsOtherHandlersAndEndsOnStop) {
  bool clicked = false;
  QObject::connect(window.control_as<QPushButton>("按钮3"), &QPushButton::clicked,
                   [&] { clicked = true; });
  // The opener does nothing, so the click handled during the wait opens no URL on the desktop.
  window.set_desktop_opener([](const QUrl&) {});
  QTimer::singleShot(
      20, [&] { QTest::mouseClick(window.control_as<QPushButton>("按钮3"), Qt::LeftButton); });
  // Unit 0 makes this 200 ms. The click at 20 ms is handled inside the wait, and running the full
  // time returns true.
  EXPECT_TRUE(wait_processing_events(200, 0, &window.stop_signal()));
  EXPECT_TRUE(clicked);
  QTimer::singleShot(20, [&] { window.stop_signal().raise(); });
  // Ten units of 2 is ten minutes (unit 2 is 60,000 ms). The stop raised at 20 ms ends it early
  // and returns false.
  EXPECT_FALSE(wait_processing_events(10, 2, &window.stop_signal()));  // ten minutes, cut short
}

// Units 0 to 3 are milliseconds, seconds, minutes and hours. For example, 2 hours is 2 × 3,600,000
// = 7,200,000 ms.
TEST(WaitUnits, UnitsScaleTheCount) {
  EXPECT_EQ(wait_duration_ms(2000, 0), 2000);
  EXPECT_EQ(wait_duration_ms(3, 1), 3000);
  EXPECT_EQ(wait_duration_ms(1, 2), 60'000);
  EXPECT_EQ(wait_duration_ms(2, 3), 7'200'000);
  EXPECT_EQ(wait_duration_ms(3, 150), 450);  // any other unit is itself milliseconds per unit
  // 3,600,000,000 is above the 32-bit signed maximum of 2,147,483,647, so the result needs a wider
  // type.
  EXPECT_EQ(wait_duration_ms(1000, 3), 3'600'000'000);  // no overflow of 32 bits
  // A negative count gives a zero wait.
  EXPECT_EQ(wait_duration_ms(-5, 0), 0);
}

}  // namespace
}  // namespace tamberlo::test
