// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "shell/window/album_list_view.h"
#include "shell/window_test_support.h"
#include "support/sandbox.h"

// Downloads started from the window against the sample service: the captions, log, message and
// buttons a person sees, and the photos on disk.
namespace tamberlo::test {
namespace {

namespace fs = std::filesystem;

QString utf8(const char* text) { return QString::fromUtf8(text); }

// Photos per folder under `root`, folder names relative to it (UTF-8).
// The photos in each album folder. The thumbnails' hidden folders are passed over: the pages
// are made after the batch, and may be coming while the test looks.
std::map<std::string, int> photos_by_folder(const fs::path& root) {
  std::map<std::string, int> photos;
  if (!fs::exists(root)) return photos;
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::end(entry); ++entry) {
    if (entry->is_directory() && entry->path().filename().string().starts_with(".")) {
      entry.disable_recursion_pending();
      continue;
    }
    // The album folder's record of saved photos is no photo.
    if (entry->is_regular_file() && entry->path().extension() == ".jpg") {
      ++photos[fs::relative(entry->path().parent_path(), root).string()];
    }
  }
  return photos;
}

struct DownloadCase {
  const char* title;
  const char*
      typed_folder;     // under the sandbox; nullptr: the box is empty, the default folder is used
  bool photos_refused;  // every image host answers 404
  const char* message;
  const char* totals_in_log;
  // The column "下载状态" of 春游 (5 photos) and 路上风景 (3 photos) at the end.
  const char* first_state;
  const char* second_state;
  const char* status;  // the status line at the end
};

void PrintTo(const DownloadCase& c, std::ostream* out) { *out << c.title; }

class DownloadRunTest : public ::testing::TestWithParam<DownloadCase> {
 protected:
  DownloadRunTest() : window(options()), messages(window) { window.show(); }
  ~DownloadRunTest() override { window.stop_tasks(); }

  MainWindow::Options options() {
    MainWindow::Options result = window_options();
    result.program_folder = QString::fromStdString((sandbox / "program").string());
    return result;
  }
  AlbumListModel& albums() { return window.album_list().albums(); }
  const CataloguePage& page() const { return window.catalogue_page(); }
  bool shown(const QWidget* button) const { return !button->isHidden(); }
  void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // Ticks exactly the albums with these ids.
  void tick_only(std::initializer_list<const char*> ids) {
    for (int row = 0; row < albums().rowCount(); ++row) albums().set_ticked(row, false);
    for (const char* id : ids) albums().set_ticked(albums().row_of(id), true);
  }
  bool wait_for_message() {
    return QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 60000);
  }
  // The bar as a person sees it: its filled part red (a batch short of complete), not green.
  bool bar_shows_shortfall() {
    QProgressBar* bar = window.catalogue_page().progress;
    if (bar->value() == bar->minimum()) return bar->property("shortfall").toBool();  // no fill
    const QImage shown = bar->grab().toImage();
    const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    const bool red = middle.red() > 2 * middle.green();
    const bool green = middle.green() > 2 * middle.red();
    EXPECT_NE(red, green) << "neither colour: " << middle.name().toStdString();
    return red && bar->property("shortfall").toBool();
  }

  Sandbox sandbox;
  ServiceForTest service;
  MainWindow window;
  RecordedMessages messages;
};

TEST_P(DownloadRunTest, TickedAlbumsLandOnDiskAndTheWindowTellsHowItWent) {
  const DownloadCase& story = GetParam();
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  // 春游 (5 photos), 家人相册 (withheld: passed over), 路上风景 (3 photos).
  tick_only({"1001", "1003", "1006"});
  const fs::path root = sandbox / (story.typed_folder ? story.typed_folder : "program");
  window.catalogue_page().save_location->setText(
      story.typed_folder ? QString::fromStdString(root.string()) : QString());
  service->faults().primary_image_404 = story.photos_refused;
  service->faults().alternate_image_404 = story.photos_refused;

  press(page().download);
  EXPECT_FALSE(shown(page().download));
  EXPECT_TRUE(shown(page().pause));
  EXPECT_FALSE(shown(page().resume));
  ASSERT_TRUE(wait_for_message());

  EXPECT_EQ(messages.texts(), QStringList{utf8(story.message)});
  EXPECT_EQ(messages.held_window(), QList<bool>{false});  // the window stays usable
  // The withheld album was not saved: the batch cannot say everything was.
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::warning});
  EXPECT_TRUE(shown(page().download));
  EXPECT_FALSE(shown(page().pause));
  EXPECT_FALSE(shown(page().resume));
  EXPECT_EQ(window.catalogue_page().albums_chosen->text(), utf8("总共需下载[2]个相册"));
  EXPECT_EQ(window.catalogue_page().album_reached->text(), utf8("下载到第[2]个相册"));
  // The withheld album was not saved: the captions and the bar do not say the batch is done.
  EXPECT_EQ(window.catalogue_page().photos_done->text(), utf8("未能全部保存"));
  EXPECT_EQ(window.catalogue_page().status->text(), utf8(story.status));
  EXPECT_EQ(window.catalogue_page().percentage->text(), QStringLiteral("100%"));
  // The bar follows the whole batch: every photo of both albums is done, saved or not.
  EXPECT_EQ(window.catalogue_page().progress->value(), 8);
  EXPECT_EQ(window.catalogue_page().progress->maximum(), 8);
  EXPECT_TRUE(bar_shows_shortfall());
  EXPECT_EQ(window.catalogue_page().progress->toolTip(), utf8(story.status));
  if (story.photos_refused) {
    window.set_page(MainWindow::kCataloguePage);
    EXPECT_TRUE(save_screenshot(window, "failed-batch"));
  }
  const auto state = [&](const char* id) {
    return albums().shown(albums().row_of(id), AlbumListModel::kState);
  };
  EXPECT_EQ(state("1001"), utf8(story.first_state));
  EXPECT_EQ(state("1003"), utf8("跳过（无权限）"));
  EXPECT_EQ(state("1006"), utf8(story.second_state));
  EXPECT_EQ(state("1002"), QString()) << "not ticked: no state";

  const std::string log = log_utf8(window);
  EXPECT_EQ(log.rfind("当前被选择相册编号:1、3、6、\r\n\r\n", log.find("当前被选择")),
            log.find("当前被选择"))
      << log;
  const std::string fallback =
      "相册保存位置为空，照片保存到默认文件夹：" + root.string() + "\r\n\r\n";
  EXPECT_EQ(log.find(fallback) != std::string::npos, story.typed_folder == nullptr) << log;
  EXPECT_NE(log.find("准备下载相册《春游》\r\n\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("准备下载相册《家人相册》"), std::string::npos) << log;
  EXPECT_NE(log.find("相册《家人相册》未取得访问权限，已跳过\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(std::string("-------下载结束，未能全部保存--------\r\n\r\n") +
                     story.totals_in_log + "\r\n\r\n"),
            std::string::npos)
      << log;
  if (story.photos_refused) {
    EXPECT_NE(log.find("第1张照片下载失败：服务器返回 404\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("---相册《春游5》下载结束，5张照片失败\r\n\r\n"), std::string::npos) << log;
    EXPECT_TRUE(photos_by_folder(root / "demo").empty());
  } else {
    EXPECT_EQ(photos_by_folder(root / "demo"),
              (std::map<std::string, int>{{"春游5", 5}, {"路上风景3", 3}}));
  }
}

const char* const kAllSaved =
    "下载结束，未能全部保存\r\n共保存照片8张，失败0张，1个相册未取得访问权限，已跳过";
const char* const kAllFailed =
    "下载结束，未能全部保存\r\n共保存照片0张，失败8张，1个相册未取得访问权限，已跳过；"
    "有失败的相册：《春游》、《路上\\/:*?\"<>|风景》";
const char* const kSavedInLog = "共保存照片8张，失败0张，1个相册未取得访问权限，已跳过";
const char* const kSkippedStatus = "下载结束，未能全部保存：1个相册已跳过";

INSTANTIATE_TEST_SUITE_P(
    Locations, DownloadRunTest,
    ::testing::Values(
        DownloadCase{"IntoTheTypedLocation", "typed", false, kAllSaved, kSavedInLog, "完成", "完成",
                     kSkippedStatus},
        DownloadCase{"IntoATypedLocationOfChineseName", "照片 备份", false, kAllSaved, kSavedInLog,
                     "完成", "完成", kSkippedStatus},
        DownloadCase{"IntoTheDefaultFolderWhenTheBoxIsEmpty", nullptr, false, kAllSaved,
                     kSavedInLog, "完成", "完成", kSkippedStatus},
        DownloadCase{
            "PhotosTheHostsRefuse", "typed", true, kAllFailed,
            "共保存照片0张，失败8张，1个相册未取得访问权限，已跳过；有失败的相册：《春游》、"
            "《路上\\/:*?\"<>|风景》",
            "失败（5张）", "失败（3张）", "下载结束，未能全部保存：失败8张，1个相册已跳过"}),
    [](const auto& info) { return std::string(info.param.title); });

// A second backup from the window after the owner renamed an album and added a photo to it:
// the one new photo is asked for and saved into the album's first folder, and the log ends
// with what changed.
TEST_F(DownloadRunTest, ASecondBackupKeepsEachAlbumInItsFirstFolder) {
  const fs::path root = sandbox / "typed";
  window.catalogue_page().save_location->setText(QString::fromStdString(root.string()));
  page().skip_saved->setChecked(true);
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({"1001"});
  press(page().download);
  ASSERT_TRUE(wait_for_message());
  ASSERT_EQ(photos_by_folder(root / "demo")["春游5"], 5);

  sample::Fixture changed = sample::Fixture::demo();
  sample::apply_owner_changes(changed, {.photo_added_to = {"1001"}, .renamed = {{"1001", "秋游"}}});
  ServiceForTest owner_changed(std::move(changed));
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({"1001"});
  press(page().download);
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages.texts().size() == 2; }, 60000));
  EXPECT_EQ(messages.texts().back(),
            utf8("全部下载完毕\r\n共保存照片1张，失败0张，已跳过已保存的照片5张"));
  // One folder for the album, the first run's, its thumbnails beside.
  EXPECT_EQ(photos_by_folder(root / "demo")["春游5"], 6);
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(root / "demo")) {
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(folders, std::vector<std::string>{"春游5"});
  const auto requests = owner_changed->received();
  EXPECT_EQ(
      std::count_if(requests.begin(), requests.end(),
                    [&](const auto& r) { return r.host == owner_changed->hosts().primary_image; }),
      1);
  const std::string log = log_utf8(window);
  EXPECT_NE(log.find("相册《秋游》（原《春游》）仍保存在文件夹《春游5》"), std::string::npos)
      << log;
  EXPECT_GT(log.rfind("相册《秋游》：原名《春游》，新保存 1 张照片"),
            log.rfind("-------全部下载完毕--------"))
      << log;
  EXPECT_TRUE(fs::is_regular_file(root / "demo" / "owner.json"));
}

// A relative path would land wherever the program was started from: refused before anything is
// asked, and nothing is created.
TEST_F(DownloadRunTest, ARelativeSaveLocationIsRefusedBeforeAnyRequest) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({"1001"});
  const fs::path working_before = fs::current_path();
  fs::current_path(sandbox.path());
  service->clear_received();
  const std::size_t log_before = window.log_text().size();
  for (const char* typed : {"相册", "./photos", "../up"}) {
    SCOPED_TRACE(typed);
    messages.clear();
    window.catalogue_page().save_location->setText(utf8(typed));
    press(page().download);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first(),
              utf8("相册保存位置“") + utf8(typed) +
                  utf8("”不是完整的路径，请填写完整的文件夹路径，或按“选择存放位置”选择文件夹"));
    EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::warning});
    EXPECT_TRUE(shown(page().download));
    EXPECT_EQ(window.workers().running(), 0);
  }
  QTest::qWait(200);
  fs::current_path(working_before);
  EXPECT_TRUE(service->received().empty());
  EXPECT_EQ(window.log_text().size(), log_before);
  EXPECT_TRUE(fs::is_empty(sandbox.path())) << "nothing created where the program was started";
}

TEST_F(DownloadRunTest, NothingTickedStartsNothingAndSaysSo) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({});
  service->clear_received();

  press(page().download);

  EXPECT_EQ(messages.texts(), QStringList{utf8("当前未选择任何相册")});
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::warning});
  EXPECT_TRUE(shown(page().download));
  EXPECT_FALSE(shown(page().pause));
  EXPECT_EQ(window.workers().running(), 0);
  EXPECT_TRUE(log_utf8(window).ends_with("当前未选择任何相册\r\n\r\n"));
  QTest::qWait(200);
  EXPECT_TRUE(service->received().empty());
}

// What the status line and the bar told of an earlier action (a refused address, a batch that
// failed) is gone as soon as the next batch starts.
TEST_F(DownloadRunTest, ANewBatchStartsWithoutWhatTheStatusLineAndBarToldBefore) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({"1001"});
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  QLabel* status = window.catalogue_page().status;
  window.catalogue_page().owner_address->setText(QStringLiteral("demo"));
  press(page().fetch);
  ASSERT_TRUE(wait_for_message());
  ASSERT_EQ(status->text(), utf8("你输入的格式不正确：demo"));

  service->faults().primary_image_404 = true;
  service->faults().alternate_image_404 = true;
  messages.clear();
  press(page().download);
  EXPECT_EQ(status->text(), QString());
  ASSERT_TRUE(wait_for_message());
  EXPECT_EQ(status->text(), utf8("下载结束，未能全部保存：失败5张"));
  EXPECT_TRUE(bar_shows_shortfall());

  service->faults().primary_image_404 = false;
  service->faults().alternate_image_404 = false;
  messages.clear();
  press(page().download);
  EXPECT_EQ(status->text(), QString());
  EXPECT_EQ(window.catalogue_page().photos_done->text(), QStringLiteral("0/5"));
  EXPECT_FALSE(bar_shows_shortfall());
  ASSERT_TRUE(wait_for_message());
  EXPECT_EQ(messages.texts(), QStringList{utf8("全部下载完毕\r\n共保存照片5张，失败0张")});
  EXPECT_EQ(status->text(), utf8("全部下载完毕"));
  EXPECT_FALSE(bar_shows_shortfall());
}

// 毕业典礼 is listed with 5 photos and holds 7: the bar and the captions follow the 7.
TEST_F(DownloadRunTest, TheBarFollowsThePhotosTheAlbumDataNames) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({"1007"});
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  QStringList percentages;
  QStringList counts;  // beside the bar: photos done and the batch's total
  auto* percent = window.catalogue_page().percentage;
  press(page().download);
  // Every caption the bar's percentage shows on the way.
  while (messages.texts().isEmpty() && percentages.size() < 10000) {
    if (percentages.isEmpty() || percentages.last() != percent->text()) {
      percentages.append(percent->text());
    }
    const QString count = window.catalogue_page().photos_done->text();
    if (!count.isEmpty() && count != utf8("下载完成") &&
        (counts.isEmpty() || counts.last() != count)) {
      counts.append(count);
    }
    QTest::qWait(5);
  }
  ASSERT_TRUE(wait_for_message());
  EXPECT_EQ(messages.texts(), QStringList{utf8("全部下载完毕\r\n共保存照片7张，失败0张")});
  EXPECT_EQ(window.catalogue_page().progress->maximum(), 7);
  EXPECT_EQ(window.catalogue_page().progress->value(), 7);
  EXPECT_EQ(percent->text(), QStringLiteral("100%"));
  EXPECT_EQ(window.catalogue_page().photos_done->text(), utf8("下载完成"));
  EXPECT_EQ(window.catalogue_page().status->text(), utf8("全部下载完毕"));
  EXPECT_FALSE(bar_shows_shortfall());
  ASSERT_FALSE(counts.isEmpty());
  // Done first, then the total (listed as 5, then 7 once the album data is read).
  EXPECT_TRUE(counts.first() == QStringLiteral("0/5") || counts.first() == QStringLiteral("0/7"))
      << counts.join(' ').toStdString();
  // The last count can be replaced by "下载完成" before it is seen; every count seen is done of a
  // total, the done ones never going back.
  int done_before = 0;
  for (const QString& count : counts) {
    const QStringList parts = count.split('/');
    ASSERT_EQ(parts.size(), 2) << count.toStdString();
    const int done = parts[0].toInt();
    EXPECT_TRUE(parts[1] == QStringLiteral("5") || parts[1] == QStringLiteral("7"))
        << count.toStdString();
    EXPECT_LE(done, parts[1].toInt()) << count.toStdString();
    EXPECT_GE(done, done_before) << counts.join(' ').toStdString();
    done_before = done;
  }
  for (const QString& shown : percentages) {
    EXPECT_LE(shown.chopped(shown.isEmpty() ? 0 : 1).toInt(), 100) << shown.toStdString();
  }
}

TEST_F(DownloadRunTest, PauseHoldsTheBatchAndResumeLetsItFinish) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/travel/")));
  tick_only({"2001"});  // 8 photos
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  service->faults().photo_chunk_delay_ms = 20;
  const auto saved = [&] {
    const auto photos = photos_by_folder(sandbox / "travel");
    return photos.empty() ? 0 : photos.begin()->second;
  };
  // Whichever button shows, it is at the same place, of the same size, as a person sees it.
  const auto shown_button = [&] {
    QTest::qWait(0);
    for (const QWidget* button : {page().download, page().pause, page().resume}) {
      if (shown(button)) return QRect(button->mapTo(&window, QPoint(0, 0)), button->size());
    }
    return QRect();
  };
  const auto state = [&](const char* id) {
    return albums().shown(albums().row_of(id), AlbumListModel::kState);
  };
  window.set_page(MainWindow::kCataloguePage);  // as a person sees it, for the screenshot
  const QRect spot = shown_button();
  press(page().download);
  EXPECT_EQ(shown_button(), spot);
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved() >= 1; }, 30000));
  const QString status_before = window.catalogue_page().status->text();
  press(page().pause);
  EXPECT_FALSE(shown(page().pause));
  EXPECT_TRUE(shown(page().resume));
  EXPECT_FALSE(shown(page().download));
  EXPECT_EQ(shown_button(), spot);
  QTest::qWait(500);
  const int at_pause = saved();
  QTest::qWait(1000);
  EXPECT_EQ(saved(), at_pause);
  EXPECT_TRUE(messages.texts().isEmpty());
  // The row keeps its count, the status line and the log tell the pause; a photo that was on
  // its way when the pause came does not turn the row back to downloading.
  const QString paused_state = state("2001");
  EXPECT_TRUE(paused_state.startsWith(utf8("已暂停 ") + QString::number(at_pause) + "/8"))
      << paused_state.toStdString();
  EXPECT_EQ(window.catalogue_page().status->text(), utf8("下载已暂停，按“继续下载”接着下载"));
  EXPECT_TRUE(log_utf8(window).ends_with("-----下载已暂停\r\n\r\n")) << log_utf8(window);
  EXPECT_TRUE(save_screenshot(window, "paused-batch"));
  press(page().resume);
  EXPECT_TRUE(shown(page().pause));
  EXPECT_FALSE(shown(page().resume));
  EXPECT_EQ(shown_button(), spot);
  EXPECT_TRUE(state("2001").startsWith(utf8("下载中 "))) << state("2001").toStdString();
  EXPECT_EQ(window.catalogue_page().status->text(), status_before);
  ASSERT_TRUE(wait_for_message());
  EXPECT_EQ(messages.texts(), QStringList{utf8("全部下载完毕\r\n共保存照片8张，失败0张")});
  EXPECT_EQ(saved(), 8);
  const std::string log = log_utf8(window);
  const auto paused_at = log.find("-----下载已暂停\r\n\r\n");
  EXPECT_NE(paused_at, std::string::npos) << log;
  EXPECT_EQ(log.rfind("-----下载已暂停"), paused_at) << "one line per pause";
  EXPECT_GT(log.find("-----继续下载\r\n\r\n"), paused_at) << log;
  EXPECT_EQ(state("2001"), utf8("完成"));
}

// A list fetched during a batch would empty the rows whose states the batch is telling, and the
// two would share the bar and the log: each waits for the other.
TEST_F(DownloadRunTest, AListFetchCannotStartDuringABatchWhichKeepsItsRowsToTheEnd) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({"1001", "1006"});
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  service->faults().photo_chunk_delay_ms = 20;
  auto* fetch = window.catalogue_page().fetch;
  auto* address = window.catalogue_page().owner_address;
  press(page().download);
  EXPECT_FALSE(fetch->isEnabled());
  EXPECT_FALSE(fetch->toolTip().isEmpty());

  address->setText(QStringLiteral("http://photo.163.com/travel/"));
  press(page().fetch);
  QTest::keyClick(address, Qt::Key_Return);
  fetch->click();
  QTest::qWait(300);
  const std::string log = log_utf8(window);
  EXPECT_EQ(log.find("正努力获取相册列表"), log.rfind("正努力获取相册列表")) << "only the first";
  for (const auto& request : service->received()) {
    EXPECT_EQ(request.target.find("/travel"), std::string::npos) << request.target;
  }
  ASSERT_TRUE(wait_for_message());

  EXPECT_EQ(messages.texts(), QStringList{utf8("全部下载完毕\r\n共保存照片8张，失败0张")});
  EXPECT_EQ(albums().rowCount(), 7);
  EXPECT_EQ(albums().shown(albums().row_of("1001"), AlbumListModel::kState), utf8("完成"));
  EXPECT_EQ(albums().shown(albums().row_of("1006"), AlbumListModel::kState), utf8("完成"));
  EXPECT_TRUE(fetch->isEnabled());
  EXPECT_TRUE(fetch->toolTip().isEmpty());
}

TEST_F(DownloadRunTest, TheDownloadButtonWaitsForTheListBeingFetched) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({"1001"});
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  service->faults().answer_delay_ms = 100;
  auto* download = window.catalogue_page().download;
  window.catalogue_page().owner_address->setText(QStringLiteral("http://photo.163.com/demo/"));
  press(page().fetch);
  EXPECT_FALSE(download->isEnabled());
  EXPECT_FALSE(download->toolTip().isEmpty());
  press(page().download);
  download->click();
  EXPECT_EQ(log_utf8(window).find("当前被选择"), std::string::npos);

  ASSERT_TRUE(QTest::qWaitFor([&] { return download->isEnabled(); }, 30000));
  EXPECT_TRUE(download->toolTip().isEmpty());
  EXPECT_EQ(window.catalogue_page().status->text(), utf8("相册获取完毕，共计：7个,"));
  EXPECT_EQ(log_utf8(window).find("当前被选择"), std::string::npos);
  EXPECT_TRUE(photos_by_folder(sandbox.path()).empty());
}

// Closing while photos are still coming asks first: no keeps the window and the download going;
// yes closes at once and leaves only whole photos behind.
TEST_F(DownloadRunTest, ClosingDuringADownloadAsksFirst) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/travel/")));
  tick_only({"2001"});  // 8 photos
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  service->faults().photo_chunk_delay_ms = 20;
  const QString question = utf8("下载尚未完成，确定要退出吗？");
  press(page().download);
  messages.answer_questions(false);
  EXPECT_FALSE(window.close());
  QTest::qWait(100);
  EXPECT_EQ(messages.texts(), QStringList{question});
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::question});
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.workers().running(), 1);

  messages.answer_questions(true);
  EXPECT_FALSE(window.close());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
  EXPECT_EQ(window.workers().running(), 0);
  EXPECT_EQ(messages.texts(), (QStringList{question, question}));
  const auto photos = photos_by_folder(sandbox / "travel");
  EXPECT_LT(photos.empty() ? 0 : photos.begin()->second, 8);
  for (const auto& entry : fs::recursive_directory_iterator(sandbox.path())) {
    if (!entry.is_regular_file() || entry.path().filename() == ".tamberlo-saved-photos") continue;
    EXPECT_EQ(entry.path().extension(), ".jpg") << entry.path();
  }
}

TEST_F(DownloadRunTest, ClosingAfterTheDownloadEndedAsksNothing) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  tick_only({"1001"});
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  press(page().download);
  ASSERT_TRUE(wait_for_message());
  EXPECT_TRUE(window.close());
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::information});
}

TEST_F(DownloadRunTest, SeveralAlbumsAtOnceEachWithItsStateAndTheBarOverTheWholeBatch) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  // 春游 (5), 家人相册 (withheld), 路上风景 (3), 毕业典礼 (lists 5, holds 7).
  tick_only({"1001", "1003", "1006", "1007"});
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  auto* at_once = window.catalogue_page().albums_at_once;
  EXPECT_EQ(at_once->value(), 1);
  EXPECT_EQ(at_once->minimum(), 1);
  EXPECT_EQ(at_once->maximum(), 8);
  at_once->setValue(3);
  // Answers that take a while, so the albums overlap.
  service->faults().answer_delay_ms = 30;
  const auto state = [&](const char* id) {
    return albums().shown(albums().row_of(id), AlbumListModel::kState);
  };

  press(page().download);
  EXPECT_EQ(state("1003"), utf8("跳过（无权限）"));
  // While the batch runs, the three albums show their own progress at the same time.
  int most_downloading = 0;
  const bool ended = QTest::qWaitFor(
      [&] {
        int downloading = 0;
        for (const char* id : {"1001", "1006", "1007"}) {
          if (state(id).startsWith(utf8("下载中 "))) ++downloading;
        }
        most_downloading = std::max(most_downloading, downloading);
        return !messages.texts().isEmpty();
      },
      60000);
  ASSERT_TRUE(ended);

  EXPECT_EQ(most_downloading, 3);
  EXPECT_LE(service->most_photo_transfers_at_once(), 3);
  EXPECT_GE(service->most_photo_transfers_at_once(), 2);
  for (const char* id : {"1001", "1006", "1007"}) EXPECT_EQ(state(id), utf8("完成")) << id;
  EXPECT_EQ(messages.texts(), QStringList{utf8("下载结束，未能全部保存\r\n共保存照片15张，失败0张，"
                                               "1个相册未取得访问权限，已跳过")});
  // The whole batch: 5 + 3 + 7 photos, the last album's count as its data gave it.
  EXPECT_EQ(window.catalogue_page().progress->value(), 15);
  EXPECT_EQ(window.catalogue_page().progress->maximum(), 15);
  EXPECT_EQ(window.catalogue_page().percentage->text(), QStringLiteral("100%"));
  EXPECT_EQ(photos_by_folder(sandbox / "demo"),
            (std::map<std::string, int>{{"春游5", 5}, {"路上风景3", 3}, {"毕业典礼5", 7}}));
}

TEST(AlbumsAtOnceSetting, IsRememberedBetweenStartsAndAStrangeValueGivesOne) {
  Sandbox sandbox;
  MainWindow::Options options = window_options();
  options.settings_file = QString::fromStdString((sandbox / "tamberlo.conf").string());
  const auto at_once = [](MainWindow& window) { return window.catalogue_page().albums_at_once; };
  {
    MainWindow first(options);
    first.show();
    EXPECT_EQ(at_once(first)->value(), 1) << "nothing remembered yet";
    at_once(first)->setValue(5);
    first.close();
  }
  {
    MainWindow second(options);
    EXPECT_EQ(at_once(second)->value(), 5);
  }
  for (const char* edited : {"12", "0", "three"}) {
    {
      QSettings file(options.settings_file, QSettings::IniFormat);
      file.setValue(QStringLiteral("albums_at_once"), QString::fromUtf8(edited));
    }
    MainWindow again(options);
    EXPECT_EQ(at_once(again)->value(), 1) << edited;
  }
}

}  // namespace
}  // namespace tamberlo::test
