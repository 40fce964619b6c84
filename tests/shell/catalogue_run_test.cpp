// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "http/http_client.h"
#include "shell/access_task.h"
#include "shell/album_list_view.h"
#include "shell/embedded_browser.h"
#include "shell/window_test_support.h"
#include "support/test_http_client.h"
#include "text/encoding.h"

// The album list and album access in the window against the sample service: what the window
// shows after each press, and what the service was asked.
namespace tamberlo::test {
namespace {

// Wraps QString::fromUtf8 so the Chinese expectations below can be written as plain source
// literals and compared with what the window shows.
QString utf8(const char* text) { return QString::fromUtf8(text); }

// What the user does in the browser's page: the request shares the program's cookies.
void unlock_in_browser(const char* album_id, const char* password) {
  // The body is joined with no form escaping, so album_id and password must need none; each caller
  // passes digits only. The post goes to the same unlock address that the browser's password form
  // answers to.
  post_form("http://photo.163.com/demo/unlock",
            std::string("aid=") + album_id + "&password=" + password);
}

// Each test gets a sample service, a window already on the catalogue page and a recorder of the
// window's messages. The members are built in declaration order, so the service exists before the
// window and the recorder is built on the finished window.
class CatalogueRunTest : public ::testing::Test {
 protected:
  // The window is activated and waited for because the tests check keyboard focus and send Enter
  // into the address box; an inactive window would not take either.
  CatalogueRunTest() : window(window_options()), messages(window) {
    window.show();
    window.set_page(MainWindow::kCataloguePage);
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Stops the window's workers while the window and the service are still alive; the members are
  // destroyed only after this body runs.
  ~CatalogueRunTest() override { window.stop_tasks(); }

  AlbumListModel& albums() { return window.album_list().albums(); }
  QTabWidget* tabs() { return &window.tabs(); }
  // Counts the requests that the service recorded for one host. With "img.ph.126.net" it tells
  // whether covers were fetched at all.
  int requests_to(const std::string& host) {
    int count = 0;
    for (const auto& request : service->received()) count += request.host == host ? 1 : 0;
    return count;
  }
  // Reads the name column as the view shows it, as UTF-8, so the untrimmed and full-width spaces
  // in names can be compared exactly.
  std::vector<std::string> names() {
    std::vector<std::string> result;
    for (int row = 0; row < albums().rowCount(); ++row) {
      result.push_back(albums().shown(row, AlbumListModel::kName).toStdString());
    }
    return result;
  }
  // Aims at the centre of the row's name cell. The single click comes first because mouseDClick on
  // its own sends only the second press of a double-click.
  void double_click(int row) {
    AlbumListView& list = window.album_list();
    const QPoint at = list.visualRect(albums().index(row, AlbumListModel::kName)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
  }
  // Presses "已经取得进入相册权限" and waits for the answer to show.
  void press_access_button() {
    // The access button lives on the login page, so that tab is shown first. The window answers on
    // the catalogue page, whether access was granted or refused. A failed ASSERT here only leaves
    // this helper, and the calling test goes on.
    tabs()->setCurrentIndex(MainWindow::kLoginPage);
    QTest::mouseClick(window.login_page().access, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tabs()->currentIndex() == MainWindow::kCataloguePage; }, 10000));
  }

  // Declared before the window so that the window is built and destroyed while the service is
  // running.
  ServiceForTest service;
  MainWindow window;
  RecordedMessages messages;
};

// A row is put in first so the test can show that a refused press leaves the list alone. The short
// wait lets any deferred work appear before the status line, the log and the service's record are
// checked for emptiness.
TEST_F(CatalogueRunTest, AnEmptyInputIsRefusedWithoutAskingTheService) {
  albums().append(album_entry(1, "留下"), false);
  QTest::mouseClick(window.catalogue_page().fetch, Qt::LeftButton);
  EXPECT_EQ(messages.texts(), QStringList{utf8("您输入的内容为空")});
  EXPECT_EQ(messages.held_window(), QList<bool>{true});
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::warning});
  EXPECT_EQ(QApplication::focusWidget(), window.catalogue_page().owner_address);
  QTest::qWait(300);
  EXPECT_EQ(window.catalogue_page().status->text(), QString());
  EXPECT_EQ(window.log_text(), "");
  EXPECT_EQ(albums().rowCount(), 1);
  EXPECT_TRUE(service->received().empty());
}

// Enter in the owner's address does what "2:获取相册" does.
TEST_F(CatalogueRunTest, EnterInTheAddressBoxFetchesTheAlbums) {
  // Enter in an empty box gives the same warning as the button. Once the box holds an address, the
  // same key starts a fetch that ends with seven albums.
  auto* input = window.catalogue_page().owner_address;
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(messages.texts(), QStringList{utf8("您输入的内容为空")});
  input->setText(QStringLiteral("http://photo.163.com/demo/"));
  QTest::keyClick(input, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window.catalogue_page().status->text().startsWith(utf8("相册获取完毕")); },
      60000));
  EXPECT_EQ(window.catalogue_page().status->text(), utf8("相册获取完毕，共计：7个,"));
  EXPECT_EQ(albums().rowCount(), 7);
}

// The title names the instance and is what gtest prints. with_covers is the state of the covers
// tick box before the fetch.
struct ListCase {
  const char* title;
  bool with_covers;
};

// Without this overload gtest would print the parameter as raw bytes.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.title; }

class CatalogueListTest : public CatalogueRunTest,
                          public ::testing::WithParamInterface<ListCase> {};

// Runs once without covers and once with them. The list, progress, log and hidden columns must
// match in both runs; only the cover column and the image requests differ.
TEST_P(CatalogueListTest, EveryAlbumGetsItsRowProgressAndLogLine) {
  window.catalogue_page().with_covers->setChecked(GetParam().with_covers);
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));

  EXPECT_EQ(window.catalogue_page().status->text(), utf8("相册获取完毕，共计：7个,"));
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
  // Names stay exactly as the service gives them: the leading and trailing ASCII and full-width
  // spaces, and characters that are not allowed in file names, are all kept.
  EXPECT_EQ(names(),
            (std::vector<std::string>{"春游", " \u3000我的 相册：春游\u3000 ", "家人相册",
                                      "同学聚会", "旧照片", "路上\\/:*?\"<>|风景", "毕业典礼"}));
  // Covers come behind the list.
  if (GetParam().with_covers) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (int row = 0; row < albums().rowCount(); ++row) {
            if (!albums().has_cover(row)) return false;
          }
          return true;
        },
        20000));
  }
  for (int row = 0; row < albums().rowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(albums().shown(row, AlbumListModel::kSerial), QString::number(row + 1));
    // Rows 2 and 3 are the two albums the service withholds. They are neither ticked nor given a
    // data address, and they ask for a double-click.
    const bool withheld = row == 2 || row == 3;  // a password, a login
    EXPECT_EQ(albums().shown(row, AlbumListModel::kAccess),
              utf8(withheld ? "双击获取权限" : "已取得"));
    EXPECT_EQ(albums().ticked(row), !withheld);
    EXPECT_EQ(albums().album(row).data_address.empty(), withheld);
    EXPECT_EQ(albums().has_cover(row), GetParam().with_covers);
  }
  // Row 6 is 毕业典礼; its count of 5 matches its log line checked below.
  EXPECT_EQ(albums().shown(6, AlbumListModel::kCount), QStringLiteral("5"));
  EXPECT_EQ(albums().shown(0, AlbumListModel::kAlbumId), QStringLiteral("1001"));

  AlbumListView& list = window.album_list();
  EXPECT_EQ(list.isColumnHidden(AlbumListModel::kCover), !GetParam().with_covers);
  EXPECT_TRUE(list.isColumnHidden(AlbumListModel::kAlbumId));
  EXPECT_TRUE(list.isColumnHidden(AlbumListModel::kDataAddress));
  EXPECT_FALSE(list.isColumnHidden(AlbumListModel::kAccess));
  EXPECT_TRUE(window.catalogue_page().canvas->isHidden());
  auto* bar = window.catalogue_page().progress;
  // The bar takes one step per album, so seven albums give maximum 7, value 7 and "100%".
  EXPECT_EQ(bar->maximum(), 7);
  EXPECT_EQ(bar->value(), 7);
  EXPECT_EQ(window.catalogue_page().percentage->text(), QStringLiteral("100%"));

  const std::string log = log_utf8(window);
  // rfind with position 0 can only match at the start, so this checks that the log begins with the
  // opening line and the first album's line.
  EXPECT_EQ(
      log.rfind("正努力获取相册列表，耐心等待哈！\r\n\r\n获取相册《春游》---有5张照片\r\n", 0), 0u)
      << log;
  EXPECT_NE(log.find("获取相册《毕业典礼》---有5张照片\r\n-----获取完毕,共计7个\r\n\r\n"),
            std::string::npos)
      << log;
  // Cover images come from a separate image host, so requests to it appear only in the run with
  // covers.
  EXPECT_EQ(requests_to("img.ph.126.net") > 0, GetParam().with_covers);
  EXPECT_EQ(window.session().owner_account(), "demo");
}

// The name generator uses the title, so the runs are reported as WithoutCovers and WithCovers
// rather than by index.
INSTANTIATE_TEST_SUITE_P(Covers, CatalogueListTest,
                         ::testing::Values(ListCase{"WithoutCovers", false},
                                           ListCase{"WithCovers", true}),
                         [](const auto& info) { return std::string(info.param.title); });

// A list that could not be had says why, in the status line, the log and a warning; the rows
// and the owner account of the list before stay as they were.
struct NoListCase {
  const char* title;
  const char* address;
  // An empty function means the service runs with no fault.
  std::function<void(sample::Faults&)> fault;
  bool unreachable;  // the proxy is a port nothing listens on
  // Only a prefix is compared, because some messages carry detail that varies; for an unreachable
  // service that detail follows the full-width bracket.
  const char* message_start;
  bool asks_nothing;  // refused before any request
};

void PrintTo(const NoListCase& c, std::ostream* out) { *out << c.title; }

class NoListTest : public CatalogueRunTest, public ::testing::WithParamInterface<NoListCase> {};

// A demo list is fetched first, so there is an earlier list, owner and 100% bar for the failed
// attempt to leave alone or reset.
TEST_P(NoListTest, KeepsThePreviousListAndSaysWhy) {
  const NoListCase& c = GetParam();
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  ASSERT_EQ(albums().rowCount(), 7);
  messages.clear();
  if (c.fault) c.fault(service->faults());
  // Nothing listens on the discard port of the loopback address.
  if (c.unreachable) test::http_client().set_proxy("http://127.0.0.1:9");
  // The length is taken in the log's raw bytes, which are GBK, so the substr below keeps only this
  // attempt's lines before converting them.
  const std::size_t log_before = window.log_text().size();
  service->clear_received();

  window.catalogue_page().owner_address->setText(utf8(c.address));
  QTest::mouseClick(window.catalogue_page().fetch, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 30000));
  test::http_client().set_proxy(service->proxy_url());

  // A refused address has an accepted one below it in the message; the status line and the
  // log keep to the first line.
  const QString shown = messages.texts().first();
  // The first line is the reason. Section 1 onward is everything after it, which is empty unless
  // the address was refused before any request and an example address was added below.
  const QString message = shown.section(QLatin1Char('\n'), 0, 0);
  EXPECT_TRUE(message.startsWith(utf8(c.message_start))) << shown.toStdString();
  EXPECT_EQ(shown.section(QLatin1Char('\n'), 1),
            c.asks_nothing ? utf8("例如：http://photo.163.com/用户名/") : QString())
      << shown.toStdString();
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::warning});
  EXPECT_EQ(window.catalogue_page().status->text(), message);
  // A failed fetch opens with the same line as a successful one. For example, the 500 case logs
  // the opening line, a blank line, then "-----相册列表获取失败：服务器返回 500" and a blank line.
  EXPECT_EQ(gbk_to_utf8(window.log_text().substr(log_before)),
            "正努力获取相册列表，耐心等待哈！\r\n\r\n-----" + message.toStdString() + "\r\n\r\n");
  EXPECT_EQ(albums().rowCount(), 7);
  EXPECT_EQ(albums().shown(0, AlbumListModel::kName), utf8("春游"));
  EXPECT_EQ(window.session().owner_account(), "demo");
  EXPECT_TRUE(window.catalogue_page().canvas->isHidden());
  // The bar and its share are not left at the earlier list's 100 %.
  EXPECT_EQ(window.catalogue_page().progress->value(), 0);
  EXPECT_EQ(window.catalogue_page().percentage->text(), QString());
  // Only the two cases refused for their format are sure to send nothing; the other four do reach
  // the request path.
  if (c.asks_nothing) {
    EXPECT_TRUE(service->received().empty());
  }
}

// The first two cases are refused by format and show the example address. The other four fail
// after asking: a proxy with nothing listening, a 500 home page, an unknown owner, and an album
// list that is not a list.
INSTANTIATE_TEST_SUITE_P(
    Answers, NoListTest,
    ::testing::Values(
        // A mistyped address asks nothing and leaves the list as it was.
        NoListCase{"AddressWithoutScheme",
                   "photo.163.com/travel/",
                   {},
                   false,
                   "你输入的格式不正确：photo.163.com/travel/",
                   true},
        NoListCase{
            "NotAnAddressAtAll", "hello world", {}, false, "你输入的格式不正确：hello world", true},
        NoListCase{"ServiceUnreachable",
                   "http://photo.163.com/travel/",
                   {},
                   true,
                   "相册列表获取失败：无应答（",
                   false},
        NoListCase{"HomePageAnswers500", "http://photo.163.com/travel/",
                   [](sample::Faults& f) { f.home_page_status = 500; }, false,
                   "相册列表获取失败：服务器返回 500", false},
        NoListCase{"NoSuchOwner",
                   "http://photo.163.com/nobody/",
                   {},
                   false,
                   "没有找到用户nobody的相册主页",
                   false},
        NoListCase{"AlbumListIsNoList", "http://photo.163.com/travel/",
                   [](sample::Faults& f) { f.album_list_not_a_list = true; }, false,
                   "相册列表获取失败：服务器的应答不是相册列表", false}),
    [](const auto& info) { return std::string(info.param.title); });

// A list scrolled down and then replaced by another owner's: the new one starts at its first row.
TEST(NewOwnersList, StartsAtItsFirstRow) {
  // Two owners with lists longer than the view.
  sample::Fixture fixture = sample::Fixture::large_owner(60);
  // The second owner copies the first. Its album ids get a "7" in front so the two lists share no
  // id.
  sample::Owner more = fixture.owners.front();
  more.account = "more";
  for (sample::Album& album : more.albums) album.id = "7" + album.id;
  fixture.owners.push_back(std::move(more));
  ServiceForTest service(std::move(fixture));
  MainWindow window(window_options());
  RecordedMessages messages(window);
  window.show();
  window.set_page(MainWindow::kCataloguePage);
  AlbumListView& list = window.album_list();
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/many/")));
  // Making the last of 60 rows current scrolls the view down. qWait(0) lets the scroll take effect
  // before its value is checked.
  list.set_current_row(59);
  QTest::qWait(0);
  ASSERT_GT(list.verticalScrollBar()->value(), 0);

  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/more/")));
  QTest::qWait(0);
  // The second list must scroll too; otherwise a value of 0 would prove nothing.
  ASSERT_GT(list.verticalScrollBar()->maximum(), 0) << "a list that scrolls";
  EXPECT_EQ(list.verticalScrollBar()->value(), 0);
  const QModelIndex first = list.albums().index(0, AlbumListModel::kName);
  EXPECT_EQ(list.visualRect(first).top(), 0) << "row 1 at the top of the view";
  EXPECT_EQ(list.current_row(), -1) << "no row of the old list stays current";
  // With no fixture, the workers are stopped by hand before the locals are destroyed in reverse
  // order: messages, then window, then service.
  window.stop_tasks();
}

// An empty list still counts as a finished fetch. The rows are cleared and the session moves to
// the new owner, even though no album was found.
TEST_F(CatalogueRunTest, AnOwnerWithoutAlbumsEmptiesTheList) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/newcomer/")));
  EXPECT_EQ(window.catalogue_page().status->text(), utf8("相册获取完毕，共计：0个,"));
  EXPECT_EQ(albums().rowCount(), 0);
  EXPECT_EQ(window.session().owner_account(), "newcomer");
}

// Each answer for travel is delayed by 200 ms, so after 300 ms that fetch is still running when
// the demo fetch starts. The extra wait gives any late travel answers time to land; they must not
// overwrite the demo list.
TEST_F(CatalogueRunTest, ANewPressReplacesTheRetrievalStillRunning) {
  service->faults().answer_delay_ms = 200;
  window.catalogue_page().owner_address->setText(QStringLiteral("http://photo.163.com/travel/"));
  QTest::mouseClick(window.catalogue_page().fetch, Qt::LeftButton);
  QTest::qWait(300);
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  QTest::qWait(500);  // whatever the first retrieval still had on its way
  EXPECT_EQ(window.catalogue_page().status->text(), utf8("相册获取完毕，共计：7个,"));
  EXPECT_EQ(albums().rowCount(), 7);
  EXPECT_EQ(albums().shown(0, AlbumListModel::kName), utf8("春游"));
  EXPECT_EQ(window.session().owner_account(), "demo");
}

TEST_F(CatalogueRunTest, DoubleClickOpensTheWithheldAlbumAndGrantedAccessFillsItsRow) {
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  const int family = albums().row_of("1003");
  ASSERT_GE(family, 0);
  auto* access_button = window.login_page().access;
  EXPECT_FALSE(access_button->isEnabled()) << "nothing is waiting for access yet";
  // Album 1001 is already granted, so double-clicking it changes no tab, pending album or button.
  double_click(albums().row_of("1001"));  // an album already granted: nothing happens
  EXPECT_EQ(tabs()->currentIndex(), MainWindow::kCataloguePage);
  EXPECT_EQ(window.access().pending_album(), "");
  EXPECT_FALSE(access_button->isEnabled());

  double_click(family);
  EXPECT_TRUE(access_button->isEnabled());
  const QString page = window.login_page().address->text();
  EXPECT_TRUE(page.contains(QStringLiteral("photo.163.com/demo/")));
  EXPECT_TRUE(page.contains(QStringLiteral("aid=1003")));
  EXPECT_EQ(window.browser().last_address(), page);
  EXPECT_EQ(tabs()->currentIndex(), MainWindow::kLoginPage);
  EXPECT_EQ(window.access().pending_album(), "1003");

  // After the unlock and the press, the row is granted and gets a data address but stays unticked.
  // It becomes the current row, and the button turns off again because nothing is pending.
  unlock_in_browser("1003", "1234");
  press_access_button();
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
  EXPECT_EQ(albums().shown(family, AlbumListModel::kAccess), utf8("已取得"));
  EXPECT_FALSE(albums().album(family).data_address.empty());
  EXPECT_FALSE(albums().ticked(family));
  EXPECT_EQ(window.album_list().current_row(), family);
  EXPECT_EQ(window.access().pending_album(), "");
  EXPECT_FALSE(access_button->isEnabled()) << "the album was asked for";
  EXPECT_TRUE(gbk_to_utf8(window.log_text()).ends_with("相册《家人相册》已取得访问权限\r\n"));
}

// Without an album waiting for access the button is off: nothing is asked and nothing changes,
// even with an album page in the address box whose album the user has unlocked.
TEST_F(CatalogueRunTest, TheAccessButtonIsOffWhileNoAlbumIsPending) {
  // The address box holds an unlocked album's page, yet the button stays off because no
  // double-click made that album pending. A mouse click and a programmatic click() are both tried,
  // and neither may send a request, show a message or log a line.
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  window.login_page().address->setText(
      QStringLiteral("http://photo.163.com/demo/#m=1&aid=1003&p=1"));
  unlock_in_browser("1003", "1234");
  auto* access_button = window.login_page().access;
  EXPECT_FALSE(access_button->isEnabled());
  EXPECT_FALSE(access_button->toolTip().isEmpty()) << "a disabled control says why";
  const QString before = albums().shown(albums().row_of("1003"), AlbumListModel::kAccess);
  const std::size_t requests_before = service->received().size();
  const std::size_t log_before = window.log_text().size();

  tabs()->setCurrentIndex(MainWindow::kLoginPage);
  QTest::mouseClick(access_button, Qt::LeftButton);
  access_button->click();
  QTest::qWait(500);  // past the pause before the request
  EXPECT_EQ(service->received().size(), requests_before);
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
  EXPECT_EQ(albums().shown(albums().row_of("1003"), AlbumListModel::kAccess), before);
  EXPECT_EQ(window.log_text().size(), log_before);
  EXPECT_EQ(tabs()->currentIndex(), MainWindow::kLoginPage);
}

// Ways the request can open no album: each ends with a message and a log line naming the album
// and the reason, on the catalogue page, with no row changed.
struct RefusalCase {
  const char* title;
  // Without the unlock, the service still withholds the album when it is asked.
  bool unlock;       // the password was given in the browser
  bool fetch_again;  // another owner's list was fetched between the double-click and the press
  int call_status;   // the service's status for the request (0: as usual)
  const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.title; }

class AccessRefusalTest : public CatalogueRunTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

// Each row's access and data address columns are joined into one string before the press, so any
// change in either shows up in the comparison after it.
TEST_P(AccessRefusalTest, FailureIsToldAndNoRowChanges) {
  const RefusalCase& story = GetParam();
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/demo/")));
  double_click(albums().row_of("1003"));
  if (story.unlock) unlock_in_browser("1003", "1234");
  if (story.fetch_again) {
    ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/travel/")));
  }
  service->faults().album_call_status = story.call_status;
  std::vector<QString> before;
  for (int row = 0; row < albums().rowCount(); ++row) {
    before.push_back(albums().shown(row, AlbumListModel::kAccess) +
                     albums().shown(row, AlbumListModel::kDataAddress));
  }
  const int requests_before = static_cast<int>(service->received().size());

  press_access_button();
  // The failure names 家人相册 even when the list was replaced by travel's, so the name is the one
  // held from the double-click.
  const QString failure = utf8("相册《家人相册》权限获取失败：") + utf8(story.reason);
  EXPECT_EQ(messages.texts(), QStringList{failure});
  EXPECT_TRUE(gbk_to_utf8(window.log_text()).ends_with(failure.toStdString() + "\r\n"));
  EXPECT_EQ(messages.held_window(), QList<bool>{true});
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::warning});
  for (int row = 0; row < albums().rowCount(); ++row) {
    EXPECT_EQ(albums().shown(row, AlbumListModel::kAccess) +
                  albums().shown(row, AlbumListModel::kDataAddress),
              before[static_cast<std::size_t>(row)])
        << row;
  }
  EXPECT_EQ(window.access().pending_album(), "");
  EXPECT_FALSE(window.login_page().access->isEnabled());
  // The service was asked all the same.
  EXPECT_GT(static_cast<int>(service->received().size()), requests_before);
}

// The three cases are: no password given; password given but the service answers 500; password
// given but another owner's list was fetched in between.
INSTANTIATE_TEST_SUITE_P(
    Answers, AccessRefusalTest,
    ::testing::Values(RefusalCase{"StillWithheld", false, false, 0, "服务器仍未开放这个相册"},
                      RefusalCase{"ServiceAnswersAnError", true, false, 500, "服务器返回 500"},
                      RefusalCase{"ListFetchedAgainSinceTheDoubleClick", true, true, 0,
                                  "相册列表已重新获取，其中没有这个相册"}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace tamberlo::test
