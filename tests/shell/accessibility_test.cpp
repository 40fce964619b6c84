// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <string>

#include "shell/window/album_list_view.h"
#include "shell/window/find_window.h"
#include "shell/window/main_window.h"
#include "shell/window_test_support.h"

// The window as a screen reader meets it, through Qt's accessibility interface: what it says of
// each control the keyboard reaches, the list's columns and the bar's value.
namespace tamberlo::test {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

QString spoken_name(QObject* control) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
  return face == nullptr ? QString() : face->text(QAccessible::Name);
}

class AccessibilityTest : public ::testing::Test {
 protected:
  AccessibilityTest() : window(window_options()), messages(window) {
    window.show();
    window.set_page(MainWindow::kCataloguePage);
  }
  ~AccessibilityTest() override { window.stop_tasks(); }

  MainWindow window;
  RecordedMessages messages;
};

// A control without a name is read out as "edit" or "button" and nothing more.
TEST_F(AccessibilityTest, EveryControlTheKeyboardReachesHasAName) {
  window.open_find_window();
  int controls = 0;
  for (QWidget* top :
       {static_cast<QWidget*>(&window), static_cast<QWidget*>(&window.find_window())}) {
    for (QWidget* control : top->findChildren<QWidget*>()) {
      // The spin box's own line edit speaks through the spin box; the combo box's list is a
      // window of its own, named by the combo box.
      if (control->focusPolicy() == Qt::NoFocus || control->focusProxy() != nullptr ||
          control->window() != top ||
          control->objectName() == QStringLiteral("qt_spinbox_lineedit")) {
        continue;
      }
      ++controls;
      EXPECT_FALSE(spoken_name(control).trimmed().isEmpty())
          << control->metaObject()->className() << " " << control->objectName().toStdString();
    }
  }
  EXPECT_GT(controls, 20);
}

// The text boxes are named by the label beside them, which Alt with its key also reaches.
TEST_F(AccessibilityTest, TextBoxesAreNamedByTheirLabels) {
  const std::pair<const char*, const char*> named_by[] = {
      {"编辑框_号码", "标签1"},
      {"数值框_同时下载", "标签_同时下载"},
      {"编辑框_保存位置", "标签_保存路径"},
      {"编辑框_操作记录", "标签3"},
      {"进度条1", "标签_进度"},
  };
  for (const auto& [box, label] : named_by) {
    SCOPED_TRACE(box);
    EXPECT_EQ(named<QLabel>(window, label)->buddy(), named(window, box));
    EXPECT_EQ(spoken_name(named(window, box)), named<QLabel>(window, label)->text());
  }
  QLineEdit* keyword = window.find_window().page().keyword;
  EXPECT_EQ(spoken_name(keyword), utf8("要查找的相册名称："));
}

TEST_F(AccessibilityTest, TheListAnnouncesItsColumnsAndTheBarItsValue) {
  window.album_list().albums().append(album_entry(1, "春游"), false);
  QTest::qWait(50);  // the view lays out its rows
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&window.album_list());
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tableInterface(), nullptr);
  EXPECT_EQ(spoken_name(&window.album_list()), utf8("相册列表"));
  EXPECT_EQ(list->tableInterface()->rowCount(), 1);
  const int columns = list->tableInterface()->columnCount();
  ASSERT_GT(columns, 4);
  for (int column = 0; column < columns; ++column) {
    EXPECT_EQ(
        list->tableInterface()->columnDescription(column),
        window.album_list().albums().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString())
        << column;
  }
  EXPECT_EQ(list->tableInterface()->columnDescription(2), utf8("相册名称"));

  window.set_progress(3, 8);
  QAccessibleInterface* bar =
      QAccessible::queryAccessibleInterface(window.catalogue_page().progress);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->valueInterface(), nullptr);
  EXPECT_EQ(bar->valueInterface()->currentValue().toInt(), 3);
  EXPECT_EQ(bar->valueInterface()->maximumValue().toInt(), 8);
  EXPECT_EQ(spoken_name(window.catalogue_page().progress), utf8("下载进度："));
}

}  // namespace
}  // namespace tamberlo::test
