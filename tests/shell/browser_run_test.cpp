// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <memory>
#include <string>

#include "http/cookie_store.h"
#include "sample-service/sample_service.h"
#include "shell/browser/embedded_browser.h"
#include "shell/demo_service.h"
#include "shell/tasks/access_task.h"
#include "shell/window/album_list_view.h"
#include "shell/window/main_window.h"
#include "shell/window_test_support.h"
#include "support/sandbox.h"
#include "support/shared_http_client.h"
#include "text/encoding.h"

// The whole road in the window with the real embedded browser: log in on the service's login
// page, fetch an owner's albums, open a withheld album with its password in the browser, ask
// again, and download with a pause in the middle.
namespace tamberlo::test {
namespace {

namespace fs = std::filesystem;

class BrowserRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service = std::make_unique<sample::SampleService>();
    service->start();
    // Before the first browser is made: the engine reads the proxy once.
    use_proxy(test::http_client(), QString::fromStdString(service->proxy_url()));
    window = std::make_unique<MainWindow>(window_options(true));
    messages = std::make_unique<RecordedMessages>(*window);
    window->show();
  }
  void TearDown() override {
    window->close();
    messages.reset();
    window.reset();
    service->stop();
  }

  // Loads the address through the "打开" button and waits for the page.
  void open(const QString& address) {
    window->login_page().address->setText(address);
    run_to_load([&] { click(window->login_page().open); });
  }
  template <typename Action>
  void run_to_load(Action action) {
    bool loaded = false;
    auto connection = QObject::connect(window->browser().view(), &QWebEngineView::loadFinished,
                                       [&](bool) { loaded = true; });
    action();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded; }, 20000));
    QObject::disconnect(connection);
  }
  void run_script(const QString& script) { window->browser().page()->runJavaScript(script); }
  void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  int row_of(const char* album_id) { return window->album_list().albums().row_of(album_id); }
  // What document.cookie gives on the browser's page now.
  std::string browser_cookies() {
    bool answered = false;
    QString cookies;
    window->browser().read_document_cookies([&](const QString& text) {
      cookies = text;
      answered = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    return cookies.toStdString();
  }
  bool store_has_cookie(const std::string& name) {
    for (const Cookie& cookie : test::cookie_store().all()) {
      if (cookie.name == name) return true;
    }
    return false;
  }
  static bool is_hidden(const fs::path& path) { return path.filename().string().starts_with('.'); }
  int photos_on_disk(const fs::path& root) {
    int count = 0;
    if (!fs::exists(root)) return 0;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::end(entry); ++entry) {
      if (is_hidden(entry->path())) {
        entry.disable_recursion_pending();  // the album pages' thumbnails are no photos
        continue;
      }
      count += entry->is_regular_file() && entry->path().extension() == ".jpg" ? 1 : 0;
    }
    return count;
  }
  void save_screenshots() {
    auto* tabs = &window->tabs();
    const char* names[] = {"page-login", "page-catalogue", "page-help"};
    for (int page = 0; page < 3; ++page) {
      tabs->setCurrentIndex(page);
      QTest::qWait(page == 0 ? 1000 : 200);
      EXPECT_TRUE(save_screenshot(*window, names[page]));
    }
  }

  std::unique_ptr<sample::SampleService> service;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<RecordedMessages> messages;
  Sandbox sandbox;
};

TEST_F(BrowserRunTest, LogInFetchUnlockDownloadWithPauseAndResume) {
  window->run_startup_sequence();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->browser().view()->url().host() == QStringLiteral("photo.163.com"); },
      20000));

  // Log in on the service's page, as a user would.
  open(QStringLiteral("http://photo.163.com/login"));
  // A Chinese user name, typed on a page the service answers in GBK.
  run_to_load([&] {
    run_script(
        QString::fromUtf8("document.getElementById('login-user').value = '小明';"
                          "document.getElementById('login-password').value = 'demo';"
                          "document.getElementById('login-submit').click();"));
  });
  // The service greets the user by the name as typed.
  QString greeting;
  window->browser().page()->runJavaScript(
      QStringLiteral("document.getElementById('login-state').textContent"),
      [&](const QVariant& text) { greeting = text.toString(); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return !greeting.isEmpty(); }, 10000));
  EXPECT_EQ(greeting, QString::fromUtf8("已登录：小明"));

  // The browser's login reaches the process store, so the program's requests carry it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return store_has_cookie("P_INFO"); }, 10000));

  // A cookie that one of the program's own requests received shows in the browser's document.
  Cookie from_answer;
  from_answer.name = "from_answer";
  from_answer.value = "1";
  from_answer.domain = "photo.163.com";
  test::cookie_store().set(from_answer);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return browser_cookies().find("from_answer=1") != std::string::npos; }, 10000));

  // The owner's albums, with covers.
  auto* tabs = &window->tabs();
  tabs->setCurrentIndex(1);
  window->catalogue_page().owner_address->setText(QStringLiteral("http://photo.163.com/demo/"));
  window->catalogue_page().with_covers->setChecked(true);
  click(window->catalogue_page().fetch);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return window->catalogue_page().status->text().startsWith(
            QString::fromUtf8("相册获取完毕"));
      },
      60000));
  AlbumListView& list = window->album_list();
  AlbumListModel& albums = list.albums();
  EXPECT_EQ(window->catalogue_page().status->text(), QString::fromUtf8("相册获取完毕，共计：7个,"));
  ASSERT_EQ(albums.rowCount(), 7);
  EXPECT_FALSE(list.isColumnHidden(AlbumListModel::kCover));
  EXPECT_TRUE(QTest::qWaitFor([&] { return albums.has_cover(0); }, 20000));  // behind the list
  const int locked = row_of("1003");
  ASSERT_GE(locked, 0);
  ASSERT_EQ(albums.shown(locked, AlbumListModel::kAccess), QString::fromUtf8("双击获取权限"));
  EXPECT_FALSE(albums.ticked(locked));

  // Double-click the withheld album: its page opens in the browser on the login page.
  const QRect cell = list.visualRect(albums.index(locked, AlbumListModel::kName));
  run_to_load([&] {
    // A double-click is a press and release followed by the second press.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
  });
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(window->login_page().address->text().contains(QStringLiteral("aid=1003")));
  EXPECT_EQ(window->access().pending_album(), "1003");

  // Answer the album's password form in the page, then ask the service again.
  QTest::qWait(300);
  run_to_load([&] {
    run_script(
        QStringLiteral("document.getElementById('unlock-password').value = '1234';"
                       "document.getElementById('unlock-submit').click();"));
  });
  QTest::qWait(300);
  // The address box follows the browser to the form's answer, which names no album: the button
  // asks for the album the double-click opened.
  auto* address = window->login_page().address;
  EXPECT_TRUE(address->text().endsWith(QStringLiteral("/demo/unlock")))
      << address->text().toStdString();
  EXPECT_TRUE(window->login_page().back->isEnabled());
  click(window->login_page().access);
  // The service is asked on a worker; the answer switches to the catalogue page.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->currentIndex() == 1; }, 10000));
  EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join(" | ").toStdString();
  EXPECT_EQ(albums.shown(locked, AlbumListModel::kAccess), QString::fromUtf8("已取得"));
  EXPECT_FALSE(albums.album(locked).data_address.empty());
  EXPECT_EQ(list.current_row(), locked);
  EXPECT_FALSE(albums.ticked(locked));
  EXPECT_EQ(window->access().pending_album(), "");
  // The back button leaves the form's answer for an earlier page, and the box follows. (Which
  // page: the browser skips pages that a script, not a person, moved on from.)
  tabs->setCurrentIndex(0);
  const QUrl answer = window->browser().view()->url();
  run_to_load([&] { click(window->login_page().back); });
  EXPECT_NE(window->browser().view()->url(), answer);
  EXPECT_EQ(address->text(), window->browser().view()->url().toString());
  tabs->setCurrentIndex(1);

  // Tick the unlocked album and one other; untick the rest.
  const int spring = row_of("1001");
  for (int row = 0; row < albums.rowCount(); ++row) albums.set_ticked(row, false);
  albums.set_ticked(locked, true);
  albums.set_ticked(spring, true);
  window->catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));

  messages->clear();
  // Slow photo bodies so the pause lands in the middle.
  service->faults().photo_chunk_delay_ms = 20;
  click(window->catalogue_page().download);
  EXPECT_FALSE(window->catalogue_page().pause->isHidden());
  EXPECT_TRUE(window->catalogue_page().download->isHidden());
  ASSERT_TRUE(QTest::qWaitFor([&] { return photos_on_disk(sandbox.path()) >= 2; }, 60000));
  click(window->catalogue_page().pause);
  EXPECT_FALSE(window->catalogue_page().resume->isHidden());
  EXPECT_TRUE(window->catalogue_page().pause->isHidden());
  QTest::qWait(300);
  const int at_pause = photos_on_disk(sandbox.path());
  QTest::qWait(1500);
  EXPECT_EQ(photos_on_disk(sandbox.path()), at_pause);  // no progress while paused
  EXPECT_LT(at_pause, 8);
  click(window->catalogue_page().resume);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->texts().isEmpty(); }, 120000));
  EXPECT_EQ(messages->texts().first(), QString::fromUtf8("全部下载完毕\r\n共保存照片8张，失败0张"));
  EXPECT_EQ(messages->kinds().first(), MessageKind::information);
  EXPECT_NE(log_utf8(*window).find("-------全部下载完毕--------\r\n\r\n共保存照片8张，失败0张"),
            std::string::npos)
      << log_utf8(*window);
  EXPECT_EQ(window->catalogue_page().photos_done->text(), QString::fromUtf8("下载完成"));
  EXPECT_FALSE(window->catalogue_page().download->isHidden());

  // Five photos of 春游 and three of 家人相册, each a whole picture, in the owner's folder,
  // beside each album's record of saved photos and its album data, and the owner's owner.json.
  // The album pages follow the batch (hidden files and index.html beside the photos).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return log_utf8(*window).find("相册浏览页") != std::string::npos; }, 60000))
      << log_utf8(*window);
  const fs::path owner = sandbox.path() / "demo";
  EXPECT_EQ(photos_on_disk(owner), 8);
  int album_data = 0;
  for (auto it = fs::recursive_directory_iterator(owner); it != fs::end(it); ++it) {
    const fs::directory_entry& entry = *it;
    if (entry.path().filename() == "album.json") ++album_data;
    if (is_hidden(entry.path()) && entry.is_directory()) it.disable_recursion_pending();
    if (!entry.is_regular_file() || is_hidden(entry.path()) ||
        entry.path().filename() == "album.json" || entry.path().filename() == "owner.json" ||
        entry.path().filename() == "index.html") {
      continue;
    }
    EXPECT_EQ(entry.path().extension(), ".jpg");
    EXPECT_FALSE(QImage(QString::fromStdString(entry.path().string())).isNull()) << entry.path();
  }
  EXPECT_EQ(album_data, 2);

  save_screenshots();
}

TEST_F(BrowserRunTest, CookiesStayTheSameOnBothSidesWhenAValueIsReplaced) {
  open(QStringLiteral("http://photo.163.com/"));
  const auto store_value = [&](const std::string& name) {
    for (const Cookie& cookie : test::cookie_store().all()) {
      if (cookie.name == name) return cookie.value;
    }
    return std::string("(none)");
  };
  const auto browser_sees = [&](const std::string& item) {
    return browser_cookies().find(item) != std::string::npos;
  };
  Cookie replaced;
  replaced.name = "replaced";
  replaced.value = "old";
  replaced.domain = "photo.163.com";
  test::cookie_store().set(replaced);
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser_sees("replaced=old"); }, 10000));
  // The browser reports the old cookie as removed when the new one takes its place; that report
  // must not take the new value out of the process store.
  replaced.value = "new";
  test::cookie_store().set(replaced);
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser_sees("replaced=new"); }, 10000));
  QTest::qWait(300);
  EXPECT_EQ(store_value("replaced"), "new");

  // A cookie a page script sets reaches the store; one the store drops leaves the browser.
  run_script(QStringLiteral("document.cookie = 'from_page=42; path=/';"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store_value("from_page") == "42"; }, 10000));
  test::cookie_store().remove("replaced", "photo.163.com", "/");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !browser_sees("replaced="); }, 10000));
  EXPECT_TRUE(browser_sees("from_page=42"));
}

TEST_F(BrowserRunTest, ClosingDuringADownloadStopsCleanlyWithoutPartFiles) {
  window->catalogue_page().owner_address->setText(QStringLiteral("http://photo.163.com/travel/"));
  click(window->catalogue_page().fetch);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return window->catalogue_page().status->text().startsWith(
            QString::fromUtf8("相册获取完毕"));
      },
      60000));
  window->catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  service->faults().photo_chunk_delay_ms = 50;
  click(window->catalogue_page().download);
  ASSERT_TRUE(QTest::qWaitFor([&] { return photos_on_disk(sandbox.path()) >= 1; }, 60000));
  // Closing asks first; the answer yes closes at once, cancelling and joining the worker (a
  // hang here fails by the test's time limit).
  EXPECT_FALSE(window->close());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
  EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8("下载尚未完成，确定要退出吗？")});
  EXPECT_EQ(messages->kinds(), QList<MessageKind>{MessageKind::question});
  EXPECT_EQ(window->workers().running(), 0);
  for (const auto& entry : fs::recursive_directory_iterator(sandbox.path())) {
    if (!entry.is_regular_file() || entry.path().filename() == ".tamberlo-saved-photos") continue;
    EXPECT_EQ(entry.path().extension(), ".jpg") << entry.path();
    EXPECT_FALSE(QImage(QString::fromStdString(entry.path().string())).isNull()) << entry.path();
  }
}

TEST_F(BrowserRunTest, ClosingDuringARetrievalStopsIt) {
  service->faults().answer_delay_ms = 300;
  window->catalogue_page().owner_address->setText(QStringLiteral("http://photo.163.com/travel/"));
  click(window->catalogue_page().fetch);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->workers().running() == 1; }, 5000));
  QTest::qWait(500);
  window->close();
  EXPECT_EQ(window->workers().running(), 0);
  EXPECT_FALSE(
      window->catalogue_page().status->text().startsWith(QString::fromUtf8("相册获取完毕")));
}

}  // namespace
}  // namespace tamberlo::test
