// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shell/browser/embedded_browser.h"
#include "shell/window/album_list_view.h"
#include "shell/window/clickable_label.h"
#include "shell/window/find_window.h"
#include "shell/window/main_window.h"
#include "shell/window_test_support.h"

// The window worked from the keyboard alone: what a person who cannot or will not use the mouse
// reaches, opens and closes, and sees the focus on.
namespace tamberlo::test {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() : window(window_options()), messages(window) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  ~KeyboardTest() override { window.stop_tasks(); }

  // Presses Tab until `target` has the focus; false when the chain comes round without it.
  bool tab_to(QWidget* target) {
    for (int presses = 0; presses < 60; ++presses) {
      if (QApplication::focusWidget() == target) return true;
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                      Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
  }
  bool find_window_open() {
    QTest::qWait(0);
    return window.find_window().isVisible();
  }

  MainWindow window;
  RecordedMessages messages;
};

TEST_F(KeyboardTest, EnterInTheLoginAddressBoxOpensTheAddress) {
  window.set_page(MainWindow::kLoginPage);
  auto* address = window.login_page().address;
  address->setFocus();
  address->setText(QStringLiteral("http://photo.163.com/demo/"));
  QTest::keyClick(address, Qt::Key_Return);
  EXPECT_EQ(window.browser().last_address(), QStringLiteral("http://photo.163.com/demo/"));
}

// The find window opens from the keyboard in both ways, and Esc closes it.
TEST_F(KeyboardTest, FindAlbumsOpensWithTabAndSpaceOrCtrlFAndEscClosesIt) {
  window.set_page(MainWindow::kCataloguePage);
  window.catalogue_page().owner_address->setFocus();
  QWidget* find_link = window.catalogue_page().find;
  ASSERT_TRUE(tab_to(find_link)) << "reachable with Tab";
  QTest::keyClick(find_link, Qt::Key_Space);
  ASSERT_TRUE(find_window_open());
  QTest::keyClick(window.find_window().page().keyword, Qt::Key_Escape);
  EXPECT_FALSE(find_window_open());

  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(find_window_open());
  QTest::keyClick(&window.find_window(), Qt::Key_Escape);
  EXPECT_FALSE(find_window_open());
  EXPECT_TRUE(messages.texts().isEmpty());
}

// Opened again, the find window is ready for a new word: the focus in the search box, whatever
// control had it before, and the old word selected so that typing replaces it.
TEST_F(KeyboardTest, CtrlFPutsTheFocusInTheSearchBoxWithItsWordSelected) {
  window.set_page(MainWindow::kCataloguePage);
  FindWindow& find = window.find_window();
  const auto press_ctrl_f = [&] {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(find_window_open());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&find));
  };
  press_ctrl_f();
  EXPECT_EQ(QApplication::focusWidget(), find.page().keyword);
  QTest::keyClicks(find.page().keyword, QStringLiteral("spring"));
  find.page().next->setFocus(Qt::TabFocusReason);  // as after "下一个"
  ASSERT_EQ(QApplication::focusWidget(), find.page().next);
  QTest::keyClick(find.page().next, Qt::Key_Escape);
  ASSERT_FALSE(find_window_open());

  press_ctrl_f();
  EXPECT_EQ(QApplication::focusWidget(), find.page().keyword);
  EXPECT_EQ(find.page().keyword->selectedText(), QStringLiteral("spring"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("road"));
  EXPECT_EQ(find.page().keyword->text(), QStringLiteral("road"));

  // Ctrl+F while it is open (behind the main window) brings it back the same way.
  find.page().previous->setFocus(Qt::TabFocusReason);
  press_ctrl_f();
  EXPECT_EQ(QApplication::focusWidget(), find.page().keyword);
  EXPECT_EQ(find.page().keyword->selectedText(), QStringLiteral("road"));
}

// Opened over the address row it hid the owner's address; over the list, the rows it finds.
TEST_F(KeyboardTest, TheFindWindowOpensBesideTheList) {
  window.set_page(MainWindow::kCataloguePage);
  const auto global_rect = [](const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  };
  window.open_find_window();
  FindWindow& find = window.find_window();
  ASSERT_TRUE(find_window_open());
  const QRect placed = find.frameGeometry();
  EXPECT_FALSE(placed.intersects(global_rect(window.catalogue_page().input))) << "address row";
  EXPECT_FALSE(placed.intersects(global_rect(&window.album_list()))) << "the list";
  EXPECT_LE(std::abs(placed.top() - global_rect(&window.album_list()).top()), 1);
  find.page().keyword->setText(utf8("春"));
  EXPECT_TRUE(save_screenshot(window, "find-window-beside-the-list", &find));
}

// Each kind of control looks different with the keyboard's focus than without it.
TEST_F(KeyboardTest, FocusShowsOnButtonsCheckBoxesAndTheFindLink) {
  window.set_page(MainWindow::kCataloguePage);
  const CataloguePage& page = window.catalogue_page();
  QWidget* elsewhere = page.owner_address;
  for (QWidget* control : std::initializer_list<QWidget*>{page.choose_location, page.tick_all,
                                                          page.skip_saved, page.find}) {
    SCOPED_TRACE(control->objectName().toStdString());
    elsewhere->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    const QImage without = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    ASSERT_TRUE(control->hasFocus());
    EXPECT_NE(control->grab().toImage(), without);
  }
}

}  // namespace
}  // namespace tamberlo::test
