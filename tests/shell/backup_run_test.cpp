// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "download/folder_lock.h"
#include "shell/tasks/backup_task.h"
#include "shell/window/album_list_view.h"
#include "shell/window_test_support.h"
#include "support/sandbox.h"

// "检查备份" and "打开相册浏览" against a download from the window: the log a person reads and
// the page the desktop is asked to open.
namespace tamberlo::test {
namespace {

namespace fs = std::filesystem;

QString utf8(const char* text) { return QString::fromUtf8(text); }

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class BackupRunTest : public ::testing::Test {
 protected:
  BackupRunTest() : window(window_options()), messages(window) {
    window.show();
    window.set_desktop_opener([this](const QUrl& address, OpenFailed failed) {
      opened.push_back(address);
      if (!browser_fails.isEmpty() && address.toLocalFile().endsWith(".html")) {
        failed(browser_fails);
      }
    });
    window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  }
  ~BackupRunTest() override { window.stop_tasks(); }

  QPushButton* button(const char* name) { return named<QPushButton>(window, name); }
  void press(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
  // Downloads 春游 (5 photos) and 路上风景 (3 photos) of demo.
  void download() {
    ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
    AlbumListModel& albums = window.album_list().albums();
    for (int row = 0; row < albums.rowCount(); ++row) albums.set_ticked(row, false);
    for (const char* id : {"1001", "1006"}) albums.set_ticked(albums.row_of(id), true);
    messages.clear();
    press("按钮_下载选中");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 60000));
  }
  // Types the address, presses "2:获取相册" and waits for the message that refuses it.
  void refused_fetch(const char* address) {
    messages.clear();
    window.catalogue_page().owner_address->setText(QString::fromUtf8(address));
    press("按钮_获取相册封面");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 30000));
  }
  // Presses "检查备份" and waits for the check's last line in the log.
  std::string check() {
    const std::size_t before = log_utf8(window).size();
    press("按钮_检查备份");
    EXPECT_FALSE(button("按钮_检查备份")->isEnabled()) << "one check at a time";
    EXPECT_TRUE(QTest::qWaitFor([&] { return button("按钮_检查备份")->isEnabled(); }, 30000));
    return log_utf8(window).substr(before);
  }
  fs::path owner() const { return sandbox / "demo"; }

  Sandbox sandbox;
  ServiceForTest service;
  MainWindow window;
  RecordedMessages messages;
  std::vector<QUrl> opened;
  QString browser_fails;  // the reason the browser gives, when it does not show a page
};

TEST_F(BackupRunTest, TheCheckTellsEachAlbumInTheLog) {
  download();
  const std::string whole = check();
  EXPECT_NE(whole.find("检查备份：" + owner().string() + "\r\n"), std::string::npos) << whole;
  EXPECT_NE(whole.find("春游5：完好，已检查 5 张照片\r\n"), std::string::npos) << whole;
  EXPECT_NE(whole.find("路上风景3：完好，已检查 3 张照片\r\n"), std::string::npos) << whole;
  EXPECT_NE(whole.find("共检查 2 个相册、8 张照片"), std::string::npos) << whole;
  EXPECT_NE(whole.find("2 个完好，0 个有问题\r\n"), std::string::npos) << whole;

  fs::path removed;
  for (const auto& entry : fs::directory_iterator(owner() / "路上风景3")) {
    if (entry.path().filename().string().starts_with("2_")) removed = entry.path();
  }
  ASSERT_FALSE(removed.empty());
  fs::remove(removed);
  messages.clear();
  messages.answer_questions(false);
  const std::string damaged = check();
  EXPECT_NE(damaged.find("路上风景3：" + removed.filename().string() + " 缺失\r\n"),
            std::string::npos)
      << damaged;
  EXPECT_NE(damaged.find("1 个完好，1 个有问题\r\n"), std::string::npos) << damaged;
  // The damage is offered for repair; declined, nothing is fetched.
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(messages.kinds()[0], MessageKind::warning);
  EXPECT_EQ(messages.offers(), QStringList{utf8("修复")});
  EXPECT_TRUE(messages.texts()[0].contains(utf8("1 张照片缺失、改变或损坏。\n“修复”")))
      << messages.texts()[0].toStdString();
  EXPECT_FALSE(fs::exists(removed));
  // Every word of the check's lines is the program's own Chinese.
  EXPECT_EQ(damaged.find(" ok"), std::string::npos) << damaged;
}

// "修复" fetches the photos again on a worker, logs each, keeps the damaged copies and checks
// the owner folder again.
TEST_F(BackupRunTest, TheCheckOffersARepair) {
  download();
  std::vector<fs::path> photos;
  for (const auto& entry : fs::directory_iterator(owner() / "春游5")) {
    if (entry.path().extension() == ".jpg") photos.push_back(entry.path());
  }
  std::sort(photos.begin(), photos.end());
  ASSERT_GE(photos.size(), 3u);
  const std::string original = read_bytes(photos[0]);
  std::string changed = original;
  changed[changed.size() / 2] ^= 0x01;
  write_bytes(photos[0], changed);
  fs::resize_file(photos[1], 10);
  fs::remove(photos[2]);

  messages.clear();
  messages.answer_questions(true);
  const std::string log = check();
  ASSERT_EQ(messages.texts().size(), 1) << "one offer, none after the repair";
  for (std::size_t damaged = 0; damaged < 3; ++damaged) {
    EXPECT_NE(log.find("春游5：" + photos[damaged].filename().string() + " 已重新下载"),
              std::string::npos)
        << log;
  }
  EXPECT_NE(log.find("修复结束：3 张照片已修复，0 张无法修复\r\n"), std::string::npos) << log;
  // The check after the repair, last.
  EXPECT_NE(log.rfind("2 个完好，0 个有问题\r\n"), std::string::npos) << log;
  EXPECT_GT(log.rfind("2 个完好，0 个有问题"), log.find("修复结束")) << log;
  EXPECT_EQ(read_bytes(photos[0]), original);
  EXPECT_EQ(read_bytes(owner() / "春游5" / ".damaged" / photos[0].filename()), changed);
  EXPECT_TRUE(fs::is_regular_file(owner() / "春游5" / ".damaged" / photos[1].filename()));
  EXPECT_TRUE(button("按钮_检查备份")->isEnabled());
}

TEST_F(BackupRunTest, WithoutAnOwnerTheCheckSaysSo) {
  press("按钮_检查备份");
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_TRUE(messages.texts()[0].contains(utf8("用户主页"))) << messages.texts()[0].toStdString();
  EXPECT_NE(log_utf8(window).find("才能检查其备份"), std::string::npos);

  // An owner with nothing saved yet: its folder is no backup.
  window.catalogue_page().owner_address->setText(QStringLiteral("http://photo.163.com/travel/"));
  const std::string none = check();
  EXPECT_NE(none.find((sandbox / "travel").string() + " 不是备份"), std::string::npos) << none;
}

TEST_F(BackupRunTest, TheBatchMakesTheAlbumPagesWhichThenOpen) {
  EXPECT_FALSE(button("按钮_打开相册浏览")->isEnabled()) << "no batch has left pages yet";
  download();
  ASSERT_TRUE(QTest::qWaitFor([&] { return button("按钮_打开相册浏览")->isEnabled(); }, 30000));
  const fs::path index = owner() / "index.html";
  EXPECT_NE(log_utf8(window).find("相册浏览页：" + index.string() + "\r\n"), std::string::npos)
      << log_utf8(window);
  std::ifstream page(index);
  const std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  // Each album under its name as the service gives it, escaped for the page, and its folder.
  const std::pair<const char*, const char*> albums[] = {
      {"春游", "春游5"}, {R"(路上\/:*?&quot;&lt;&gt;|风景)", "路上风景3"}};
  for (const auto& [name, folder] : albums) {
    EXPECT_NE(html.find(name), std::string::npos) << name << " missing from the owner's page";
    EXPECT_TRUE(fs::is_regular_file(owner() / folder / "index.html")) << folder;
  }
  press("按钮_打开相册浏览");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(index.string())));
  EXPECT_EQ(button("按钮_打开相册浏览")->accessibleName(), utf8("打开相册浏览"));
  EXPECT_EQ(button("按钮_检查备份")->accessibleName(), utf8("检查备份"));
}

TEST_F(BackupRunTest, PagesThatCannotBeWrittenAreToldAsNotWhole) {
  // A file where an album's thumbnail folder goes: its photos are saved, their thumbnails not.
  fs::create_directories(owner() / "春游5");
  std::ofstream(owner() / "春游5" / ".thumbnails") << "";
  download();
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages.texts().size() >= 2; }, 30000))
      << log_utf8(window);
  EXPECT_TRUE(messages.texts().back().contains(utf8("相册浏览页不完整，未能写入：5张照片的缩略图")))
      << messages.texts().back().toStdString();
  EXPECT_NE(log_utf8(window).find("没有缩略图：《春游》第1张：.thumbnails 无法写入"),
            std::string::npos)
      << log_utf8(window);
}

TEST_F(BackupRunTest, ClosingTheWindowStopsThePagesMaker) {
  // Another page maker has the owner folder: this batch's pages wait for their turn, which
  // never comes while the test holds it. Closing must end them all the same.
  fs::create_directories(owner());
  FolderLock other;
  ASSERT_EQ(other.try_lock(owner()), FolderLock::Attempt::held);
  download();
  window.stop_tasks();
  EXPECT_FALSE(fs::exists(owner() / "index.html"));
  EXPECT_FALSE(button("按钮_打开相册浏览")->isEnabled());
}

// The buttons beside the save location act on the owner whose list is shown, as the download
// does, whatever was typed into the address box since.
TEST_F(BackupRunTest, TheButtonsActOnTheOwnerWhoseListIsShown) {
  download();
  ASSERT_TRUE(QTest::qWaitFor([&] { return button("按钮_打开相册浏览")->isEnabled(); }, 30000));
  refused_fetch("http://photo.163.com/demoo/");
  ASSERT_EQ(window.session().owner_account(), "demo");

  const std::string checked = check();
  EXPECT_NE(checked.find("检查备份：" + owner().string() + "\r\n"), std::string::npos) << checked;
  EXPECT_EQ(checked.find("demoo"), std::string::npos) << checked;
  EXPECT_NE(checked.find("2 个完好，0 个有问题"), std::string::npos) << checked;
  press("按钮_打开相册浏览");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0],
            QUrl::fromLocalFile(QString::fromStdString((owner() / "index.html").string())));

  // Another owner's list: the first owner's pages are not its pages.
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/travel/")));
  EXPECT_FALSE(button("按钮_打开相册浏览")->isEnabled());
  const std::string other = check();
  EXPECT_NE(other.find((sandbox / "travel").string() + " 不是备份"), std::string::npos) << other;

  // The first owner's list again: the pages an earlier batch left open at once.
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return button("按钮_打开相册浏览")->isEnabled(); }, 30000));
  press("按钮_打开相册浏览");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], opened[0]);
}

// A browser that does not start (Chromium refuses to run as root with its sandbox on) leaves
// the user with the page's path in the log and a message, and the folder to open instead.
TEST_F(BackupRunTest, PagesTheBrowserDoesNotShowAreNamedAndTheirFolderOffered) {
  download();
  ASSERT_TRUE(QTest::qWaitFor([&] { return button("按钮_打开相册浏览")->isEnabled(); }, 30000));
  browser_fails =
      QStringLiteral("xdg-open 退出码 1：Running as root without --no-sandbox is not supported");
  messages.clear();
  const std::size_t log_before = log_utf8(window).size();

  press("按钮_打开相册浏览");

  const std::string told =
      "未能在浏览器中打开相册浏览页（xdg-open 退出码 1：Running as root without "
      "--no-sandbox is not supported），请自行打开：\r\n" +
      (owner() / "index.html").string();
  EXPECT_EQ(log_utf8(window).substr(log_before), told + "\r\n\r\n");
  EXPECT_EQ(messages.texts(), QStringList{QString::fromStdString(told)});
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::warning});
  EXPECT_EQ(messages.offers(), QStringList{utf8("打开目录")});
  // The offer was taken: the owner folder went to the file manager.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], QUrl::fromLocalFile(QString::fromStdString(owner().string())));
}

}  // namespace
}  // namespace tamberlo::test
