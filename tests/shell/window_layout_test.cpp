// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <string>

#include "shell/browser/embedded_browser.h"
#include "shell/window/album_list_view.h"
#include "shell/window/clickable_label.h"
#include "shell/window/find_window.h"
#include "shell/window/main_window.h"
#include "shell/window_test_support.h"

namespace tamberlo::test {
namespace {

// Expected state of one control, checked by name against the live window.
struct Placed {
  const char* name;
  const char* kind;  // the Qt class the control is made of
  const char* parent;
  const char* caption;  // nullptr: not checked (filled at start-up or configuration)
  // Compared with !isHidden(), so it states whether the control is meant to show, whichever page
  // is current.
  bool visible;
  // Where the old window placed it inside its parent; on a page, counted from the tab
  // control's corner, its tab bar included.
  QPoint place;
};

// The window as a user meets it: every control on its page or in its group, with its caption.
const Placed kMainWindow[] = {
    {"编辑框_url", "QLineEdit", "登录页", "http://photo.163.com/", true, {3, 45}},
    {"按钮1", "QPushButton", "登录页", "打开", true, {602, 43}},
    {"按钮4", "QPushButton", "登录页", "已经取得进入相册权限", true, {719, 42}},
    {"按钮_后退", "QPushButton", "登录页", "后退", true, {881, 43}},
    {"超文本浏览框1", "tamberlo::EmbeddedBrowser", "登录页", nullptr, true, {3, 108}},
    {"分组框2", "QGroupBox", "相册页", "", true, {10, 25}},
    {"组合框1", "QComboBox", "分组框2", "网易相册", true, {6, 20}},
    {"标签1", "QLabel", "分组框2", "1》用户主页：", true, {171, 19}},
    {"编辑框_号码", "QLineEdit", "分组框2", "", true, {242, 18}},
    // The address box is 88 pixels narrower than the old one: the download's options after its
    // button take that room.
    {"选择框_自己的", "QCheckBox", "分组框2", "自己相册", true, {517, 19}},
    {"按钮_获取相册封面", "QPushButton", "分组框2", "2:获取相册", true, {594, 12}},
    {"按钮_下载选中", "QPushButton", "分组框2", "3：下载选中", true, {698, 11}},
    {"按钮_继续下载", "QPushButton", "分组框2", "继续下载", false, {729, 11}},
    {"按钮_暂停线程", "QPushButton", "分组框2", "暂停下载", false, {721, 8}},
    {"标签_同时下载", "QLabel", "分组框2", "同时下载", true, {792, 19}},
    {"数值框_同时下载", "QSpinBox", "分组框2", nullptr, true, {850, 16}},
    {"分组框5", "QGroupBox", "相册页", "", true, {10, 73}},
    {"标签_保存路径", "QLabel", "分组框5", "相册保存位置：", true, {8, 12}},
    {"编辑框_保存位置", "QLineEdit", "分组框5", nullptr, true, {89, 12}},
    // The box is narrower than the old one: the backup's two buttons take that room.
    {"按钮_检查备份", "QPushButton", "分组框5", "检查备份", true, {500, 12}},
    {"按钮_打开相册浏览", "QPushButton", "分组框5", "打开相册浏览", true, {586, 12}},
    {"按钮_选择位置", "QPushButton", "分组框5", "选择存放位置", true, {684, 12}},
    {"按钮3", "QPushButton", "分组框5", "打开目录", true, {788, 12}},
    {"分组框3", "QGroupBox", "相册页", "", true, {10, 125}},
    {"选择框_全选", "QCheckBox", "分组框3", "全选", true, {16, 22}},
    {"选择框_反选", "QCheckBox", "分组框3", "反选", true, {76, 22}},
    {"选择框_有封面", "QCheckBox", "分组框3", "有封面图(低配电脑不要选)", true, {138, 22}},
    {"标签_查找相册", "tamberlo::ClickableLabel", "分组框3", "查找相册", true, {317, 16}},
    {"标签_动态", "QLabel", "分组框3", "", true, {431, 14}},
    {"超级列表框1", "tamberlo::AlbumListView", "分组框3", nullptr, true, {6, 41}},
    {"画板1", "QLabel", "分组框3", nullptr, false, {455, 107}},
    {"分组框1", "QGroupBox", "分组框3", "", true, {681, 36}},
    {"标签3", "QLabel", "分组框1", "执行操作日志：", true, {8, 12}},
    {"编辑框_操作记录", "QPlainTextEdit", "分组框1", "", true, {8, 42}},
    {"标签_进度", "QLabel", "分组框3", "下载进度：", true, {7, 418}},
    {"进度条1", "QProgressBar", "分组框3", nullptr, true, {74, 423}},
    {"标签_进度条比例", "QLabel", "分组框3", "", true, {359, 424}},
    {"标签_选择了相册数量", "QLabel", "分组框3", "", true, {404, 424}},
    {"标签_正在下载相册", "QLabel", "分组框3", "", true, {554, 424}},
    {"标签_第多少张照片", "QLabel", "分组框3", "", true, {666, 424}},
    {"分组框7", "QGroupBox", "帮助页", nullptr, true, {11, 49}},
    {"标签6", "QLabel", "分组框7", "在线客服：", true, {7, 29}},
    {"按钮2", "QPushButton", "分组框7", "打开客服页面", true, {77, 29}},
    {"标签9", "QLabel", "分组框7", "了解更多相册下载工具：", true, {7, 76}},
    {"标签7",
     "tamberlo::ClickableLabel",
     "分组框7",
     "http://www.tamberlo.example/",
     true,
     {7, 119}},
    {"分组框4", "QGroupBox", "分组框7", "软件版本", true, {360, 25}},
    {"标签5", "QLabel", "分组框4", "当前版本：", true, {313, 34}},
    {"标签_banben", "QLabel", "分组框4", "", true, {377, 34}},
    {"标签_xinbanben", "QLabel", "分组框4", "最新版本：", true, {313, 82}},
    {"标签_zxbanben", "QLabel", "分组框4", "", true, {377, 82}},
    {"按钮_checknew", "QPushButton", "分组框4", "检测程序是否有更新", true, {313, 129}},
    {"标签_banbenjieguo", "QLabel", "分组框4", "", true, {312, 182}},
    {"分组框_使用说明", "QGroupBox", "帮助页", "使用说明", true, {11, 313}},
    {"编辑框_使用说明", "QTextBrowser", "分组框_使用说明", nullptr, true, {8, 24}},
};

// Positions stay at (0, 0): the find-window test checks that each control is whole and inside the
// window, not where it stands.
const Placed kFindWindow[] = {
    {"标签_要查找的相册名称", "QLabel", "find_window", "要查找的相册名称：", true, {}},
    {"编辑框1", "QLineEdit", "find_window", "", true, {}},
    {"按钮_查找", "QPushButton", "find_window", "查找", true, {}},
    {"标签_结果", "QLabel", "find_window", "查找结果：", true, {}},
    {"标签_行位置", "QLabel", "find_window", "", true, {}},
    {"按钮_查找上一个", "QPushButton", "find_window", "上一个", true, {}},
    {"按钮_查找下一个", "QPushButton", "find_window", "下一个", true, {}},
};

// The text a user reads on each kind of control, tried in this order. QCheckBox falls under
// QAbstractButton, and any other kind yields an empty string.
QString caption_of(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* log = qobject_cast<QPlainTextEdit*>(widget)) return log->toPlainText();
  return {};
}

// The window is shown but not waited on; tests that need the layout settled wait themselves.
class WindowLayoutTest : public ::testing::Test {
 protected:
  WindowLayoutTest() : window(window_options()) { window.show(); }
  MainWindow window;
};

// For each row the class name is compared as an exact string, so the project's own subclasses must
// report their namespaced names. The parent is matched by objectName, so a row's parent names a
// page or group by its object name.
TEST_F(WindowLayoutTest, EveryControlHasItsNameKindParentCaptionAndVisibility) {
  for (const Placed& expected : kMainWindow) {
    SCOPED_TRACE(expected.name);
    QWidget* widget = named(window, expected.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), expected.kind);
    ASSERT_NE(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(expected.parent));
    if (expected.caption != nullptr) {
      EXPECT_EQ(caption_of(widget), QString::fromUtf8(expected.caption));
    }
    // isHidden() reflects only the widget's own hidden flag. Controls on pages not currently shown
    // still count as visible, while the resume and pause buttons, hidden at start, do not.
    EXPECT_EQ(!widget->isHidden(), expected.visible);
  }
}

// Linear search of kMainWindow by name. It returns nullptr for names without a row, such as the
// pages, which ends the walk up the parents below.
const Placed* placed(const QString& name) {
  for (const Placed& control : kMainWindow) {
    if (QString::fromUtf8(control.name) == name) return &control;
  }
  return nullptr;
}

// With the tab control at the size the old window gave it, every control a person sees stands
// where the old window had it, give or take the pixels by which captions are wider in this font
// and push their neighbours along.
TEST_F(WindowLayoutTest, AtTheStartingSizeEveryControlStandsAtItsPlace) {
  // Pixels allowed on each axis between where a control stands and where the table places it.
  constexpr int kSlack = 12;
  auto* tabs = &window.tabs();
  EXPECT_EQ(window.size(), QSize(936, 627));
  EXPECT_EQ(tabs->geometry().topLeft(), QPoint(5, 8));
  EXPECT_EQ(tabs->width(), 923);
  // The old window's tab control ended at its window's bottom; this one keeps a margin there.
  window.resize(window.width(), window.height() - tabs->height() + 592);
  QTest::qWait(20);
  // The resize above changes the window's height by 592 minus the tab control's height, e.g. tabs
  // 570 high grow the window by 22. That leaves the tab control exactly 923 by 592.
  ASSERT_EQ(tabs->size(), QSize(923, 592));
  // Each page is made current in turn, because only the current page's controls are visible and
  // the rest are skipped.
  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    QTest::qWait(20);
    for (const Placed& expected : kMainWindow) {
      QWidget* widget = named(window, expected.name);
      if (!widget->isVisible()) continue;
      SCOPED_TRACE(expected.name);
      QPoint in_tabs = expected.place;
      // Adds the place of every ancestor that has a row. 标签3 at (8, 12) inside 分组框1 at (681, 36)
      // inside 分组框3 at (10, 125) sums to (699, 173); the page 相册页 has no row, which stops the
      // walk.
      for (const Placed* parent = placed(widget->parentWidget()->objectName()); parent != nullptr;
           parent = placed(named(window, parent->name)->parentWidget()->objectName())) {
        in_tabs += parent->place;
      }
      // Measured from the tab control's top-left corner, tab bar included, the same origin the
      // table uses.
      const QPoint seen = widget->mapTo(tabs, QPoint(0, 0));
      EXPECT_LE(std::abs(seen.x() - in_tabs.x()), kSlack) << seen.x() << " for " << in_tabs.x();
      EXPECT_LE(std::abs(seen.y() - in_tabs.y()), kSlack) << seen.y() << " for " << in_tabs.y();
    }
  }
}

// Only one of the three download buttons shows at a time, so they share one spot.
TEST_F(WindowLayoutTest, DownloadPauseAndResumeButtonsShareOneSpot) {
  // Geometries are compared in parent coordinates, so the buttons must share a parent for a match
  // to mean one spot on screen.
  const QRect download = window.catalogue_page().download->geometry();
  for (const QPushButton* button :
       {window.catalogue_page().pause, window.catalogue_page().resume}) {
    EXPECT_EQ(button->geometry(), download) << button->objectName().toStdString();
  }
}

TEST_F(WindowLayoutTest, FindWindowHasItsControls) {
  // Visibility is asserted right after the click with no wait, so the link must show the find
  // window before the click returns.
  QTest::mouseClick(window.catalogue_page().find, Qt::LeftButton);
  FindWindow& find = window.find_window();
  ASSERT_TRUE(find.isVisible());
  EXPECT_EQ(find.windowTitle(), QString::fromUtf8("查找功能："));
  EXPECT_EQ(find.size(), QSize(348, 152));
  for (const Placed& expected : kFindWindow) {
    SCOPED_TRACE(expected.name);
    auto* widget = find.findChild<QWidget*>(QString::fromUtf8(expected.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), expected.kind);
    // Each control sits directly on the find window, with no container widget between them.
    EXPECT_EQ(widget->parentWidget(), &find);
    EXPECT_EQ(caption_of(widget), QString::fromUtf8(expected.caption));
    EXPECT_TRUE(widget->isVisible());
    // Whole, and inside the window.
    EXPECT_GE(widget->width(), widget->minimumSizeHint().width());
    // The geometry must lie within find.rect(), so no control reaches past the window's edge.
    EXPECT_TRUE(find.rect().contains(widget->geometry()));
  }
  EXPECT_TRUE(save_screenshot(find, "find-window"));
}

TEST_F(WindowLayoutTest, WindowTabsAndListStartAsLaidOut) {
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Tamberlo 网易163相册 批量下载"));
  auto* tabs = &window.tabs();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("  第一步：登录  "));
  EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("  第二步：获取相册    "));
  EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("  帮助"));
  EXPECT_EQ(tabs->currentIndex(), 0);

  auto* service = window.catalogue_page().service;
  // One service in the combo box, already selected.
  EXPECT_EQ(service->count(), 1);
  EXPECT_EQ(service->currentIndex(), 0);
  const CataloguePage& page = window.catalogue_page();
  for (const QCheckBox* box :
       {page.own_albums, page.tick_all, page.invert_ticks, page.with_covers}) {
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  }

  AlbumListView& list = window.album_list();
  const char* headers[] = {"选择",   "序号",     "相册名称", "封面",    "数量",
                           "相册ID", "相册权限", "相册密码", "下载状态"};
  // Nine columns with headers in the order given, and none of them hidden.
  ASSERT_EQ(list.model()->columnCount(), 9);
  for (int column = 0; column < 9; ++column) {
    EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString(),
              QString::fromUtf8(headers[column]));
    EXPECT_FALSE(list.isColumnHidden(column)) << column;
  }
  EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
  // Expected to be -1 at start, before any album is listed.
  EXPECT_EQ(list.current_row(), -1);
}

// The help page tells a new user the three steps, where the photos go and how to open an album
// the service withholds, in the captions the window shows.
TEST_F(WindowLayoutTest, HelpPageTellsHowToUseTheProgram) {
  const QString usage = window.help_page().usage->toPlainText();
  // Each caption named here must appear in the usage text, so renaming a control's caption in
  // kMainWindow means changing the help text with it.
  for (const char* named : {"第一步：登录", "1》用户主页：", "2:获取相册", "3：下载选中",
                            "相册保存位置：", "保存位置/用户名/相册名称和照片数/", "双击获取权限",
                            "已经取得进入相册权限", "同时下载", "跳过已下载的照片"}) {
    EXPECT_TRUE(usage.contains(QString::fromUtf8(named))) << named;
  }
  // The link shows whole; the customer-service button says what it opens.
  auto* link = window.help_page().home_page;
  // At least its size hint wide, so the whole address shows.
  EXPECT_GE(link->width(), link->sizeHint().width());
  EXPECT_TRUE(window.help_page().support_page->toolTip().contains(
      QStringLiteral("http://www.tamberlo.example/support.html")));
}

// Whatever the box holds goes to the browser as is, including text that is no address and an empty
// string, and the box keeps it.
TEST_F(WindowLayoutTest, OpenSendsTheAddressBoxTextUnchecked) {
  auto* address = window.login_page().address;
  for (const char* typed : {"not an address at all", "", "http://photo.163.com/abc/#m=0"}) {
    address->setText(QString::fromUtf8(typed));
    QTest::mouseClick(window.login_page().open, Qt::LeftButton);
    EXPECT_EQ(window.browser().last_address(), QString::fromUtf8(typed));
    EXPECT_EQ(address->text(), QString::fromUtf8(typed));
  }
}

// The trailing "/" of the given program folder is dropped in the save box. The version and product
// identifier are set before run_startup_sequence() returns, while the home address arrives later.
TEST(StartupSequence, SetsVersionAndSaveLocationThenSendsTheBrowserHome) {
  MainWindow::Options options = window_options();
  options.program_folder = QStringLiteral("/opt/tamberlo/");
  MainWindow window(options);
  window.show();
  window.run_startup_sequence();
  EXPECT_EQ(window.help_page().version->text(), QStringLiteral("2.0"));
  EXPECT_EQ(window.product_identifier(), "lumarokh");
  EXPECT_EQ(window.catalogue_page().save_location->text(), QStringLiteral("/opt/tamberlo"));
  // The start-up worker's address arrives through the event loop.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window.browser().last_address() == QStringLiteral("http://photo.163.com/"); },
      5000));
}

// The open click's address is recorded first. The start-up's home address then replaces it within
// five seconds.
TEST(StartupSequence, ButtonsWorkBeforeTheHomePageOpens) {
  MainWindow window(window_options());
  window.show();
  window.run_startup_sequence();
  // The sequence returns at once: the window answers while the home page is still to come.
  window.login_page().address->setText(QStringLiteral("http://example.test/"));
  QTest::mouseClick(window.login_page().open, Qt::LeftButton);
  EXPECT_EQ(window.browser().last_address(), QStringLiteral("http://example.test/"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window.browser().last_address() == QStringLiteral("http://photo.163.com/"); },
      5000));
}

// The window is closed right after start-up. 2.5 seconds later the browser has received no address
// at all and the window remains hidden.
TEST(StartupSequence, AWindowClosedBeforeTheHomePageOpensStaysClosed) {
  MainWindow window(window_options());
  window.show();
  window.run_startup_sequence();
  window.close();
  QTest::qWait(2500);
  EXPECT_EQ(window.browser().last_address(), QString());
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace tamberlo::test
