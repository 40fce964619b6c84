// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "shell/album_list_view.h"
#include "shell/main_window.h"
#include "shell/shell_text.h"
#include "shell/window_test_support.h"

// What a person sees of the window at the size it opens with, at its smallest and maximised:
// every control whole, inside its frame and clear of its neighbours; the list, the log and the
// browser grow with the window while the buttons keep together.
namespace tamberlo::test {
namespace {

enum class WindowSize { starting, minimum, maximised };

const char* name_of(WindowSize size) {
  switch (size) {
    case WindowSize::starting:
      return "starting";
    case WindowSize::minimum:
      return "minimum";
    case WindowSize::maximised:
      return "maximised";
  }
  return "";
}

QTabWidget* tabs_of(const MainWindow& window) { return &window.tabs(); }

// Brings the window to the size and shows the page, with its layout settled.
void show_at(MainWindow& window, WindowSize size, int page) {
  switch (size) {
    case WindowSize::starting:
      window.show();
      break;
    case WindowSize::minimum:
      window.show();
      window.resize(1, 1);  // the window keeps its minimum size
      break;
    case WindowSize::maximised:
      window.showMaximized();
      break;
  }
  tabs_of(window)->setCurrentIndex(page);
  QTest::qWait(50);
}

QString name(const QWidget* widget) { return widget->objectName(); }

// The named controls a person sees on the page shown now.
std::vector<QWidget*> visible_controls(const MainWindow& window) {
  std::vector<QWidget*> shown;
  for (QWidget* widget : tabs_of(window)->currentWidget()->findChildren<QWidget*>()) {
    if (!widget->objectName().isEmpty() && widget->isVisible()) shown.push_back(widget);
  }
  return shown;
}

std::string describe(const QRect& rect) {
  return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
         std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

bool has_caption(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return !label->text().isEmpty();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return !button->text().isEmpty();
  }
  return false;
}

// A window in the middle of its work: albums listed, a download under way.
void fill_as_in_use(MainWindow& window) {
  AlbumListModel& albums = window.album_list().albums();
  albums.append(album_entry(1, "春游", AlbumAccess::granted, "1001", "5"), false);
  albums.append(album_entry(2, "二〇二五年国庆节全家自驾游：从杭州出发经黄山到婺源的七天", AlbumAccess::granted,
                            "1002", "128"),
                false);
  albums.append(album_entry(3, "家人相册", AlbumAccess::needs_access, "1003", "3"), false);
  window.album_list().hide_program_columns();
  window.album_list().show_covers(false);
  window.catalogue_page().owner_address->setText(QStringLiteral("http://photo.163.com/demo/"));
  window.catalogue_page().status->setText(QString::fromUtf8("相册获取完毕，共计：3个,"));
  window.append_log(
      to_gbk(QString::fromUtf8("当前被选择相册编号:1、2、\r\n\r\n准备下载相册《春游》\r\n\r\n")));
  window.set_progress(3, 5);
  window.catalogue_page().percentage->setText(QStringLiteral("60%"));
  window.catalogue_page().albums_chosen->setText(QString::fromUtf8("总共需下载[2]个相册"));
  window.catalogue_page().album_reached->setText(QString::fromUtf8("下载到第[1]个相册"));
  window.catalogue_page().photos_done->setText(QStringLiteral("5/3"));
}

class WindowSizeTest : public ::testing::TestWithParam<WindowSize> {
 protected:
  WindowSizeTest() : window(window_options()) { fill_as_in_use(window); }
  MainWindow window;
};

TEST_P(WindowSizeTest, NoControlIsCutOffOrCoversAnother) {
  for (int page = 0; page < 3; ++page) {
    show_at(window, GetParam(), page);
    const char* const pages[] = {"login-", "catalogue-", "help-"};
    EXPECT_TRUE(save_screenshot(window, (pages[page] + std::string(name_of(GetParam()))).c_str()));
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<QWidget*> controls = visible_controls(window);
    ASSERT_FALSE(controls.empty());
    for (QWidget* control : controls) {
      SCOPED_TRACE(name(control).toStdString() + " at " + describe(control->geometry()));
      // Inside its frame, and so inside the window.
      EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()))
          << "frame " << describe(control->parentWidget()->rect());
      const QRect in_window(control->mapTo(&window, QPoint(0, 0)), control->size());
      EXPECT_TRUE(window.rect().contains(in_window));
      // A caption is never cut short.
      if (has_caption(control)) {
        EXPECT_GE(control->width(), control->minimumSizeHint().width());
        EXPECT_GE(control->height(), control->fontMetrics().height());
      }
      for (QWidget* other : controls) {
        if (other == control || other->parentWidget() != control->parentWidget()) continue;
        EXPECT_FALSE(control->geometry().intersects(other->geometry()))
            << "covers " << name(other).toStdString() << " at " << describe(other->geometry());
      }
    }
  }
  // Every tab's caption shows.
  QTabBar* bar = tabs_of(window)->tabBar();
  EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width());
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest,
                         ::testing::Values(WindowSize::starting, WindowSize::minimum,
                                           WindowSize::maximised),
                         [](const auto& info) {
                           std::string title = name_of(info.param);
                           title[0] = static_cast<char>(std::toupper(title[0]));
                           return title;
                         });

TEST(WindowSizes, OpensAtItsSizeShrinksToAMinimumAndMaximisesToTheWholeScreen) {
  MainWindow window(window_options());
  window.show();
  QTest::qWait(50);
  EXPECT_EQ(window.size(), QSize(936, 627));
  const QSize least = window.minimumSize();
  EXPECT_LT(least.width(), 936);
  EXPECT_LT(least.height(), 627);
  EXPECT_GT(least.width(), 0);
  window.showMaximized();
  QTest::qWait(50);
  EXPECT_EQ(window.frameGeometry(), window.screen()->availableGeometry());
}

// Geometry of the catalogue and login pages' controls at one size, in the window's coordinates.
std::map<std::string, QRect> catalogue_and_login(MainWindow& window, WindowSize size) {
  std::map<std::string, QRect> seen;
  for (int page : {MainWindow::kLoginPage, MainWindow::kCataloguePage}) {
    show_at(window, size, page);
    for (QWidget* control : visible_controls(window)) {
      seen[name(control).toStdString()] = QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
    }
  }
  return seen;
}

TEST(WindowSizes, ListLogAndBrowserGrowWithTheWindowWhileButtonsKeepTogether) {
  MainWindow window(window_options());
  auto start = catalogue_and_login(window, WindowSize::starting);
  auto least = catalogue_and_login(window, WindowSize::minimum);
  auto most = catalogue_and_login(window, WindowSize::maximised);
  const QSize start_size(936, 627);
  const QSize most_size = window.size();
  ASSERT_GT(most_size.width(), start_size.width());
  ASSERT_GT(most_size.height(), start_size.height());

  for (const char* grows : {"超级列表框1", "编辑框_操作记录", "超文本浏览框1"}) {
    SCOPED_TRACE(grows);
    EXPECT_GT(most[grows].width(), start[grows].width());
    EXPECT_GT(most[grows].height(), start[grows].height());
    EXPECT_LT(least[grows].width(), start[grows].width());
    EXPECT_LT(least[grows].height(), start[grows].height());
  }
  // The browser fills its page: what the window gains, the browser gains.
  EXPECT_EQ(most["超文本浏览框1"].size() - start["超文本浏览框1"].size(),
            most_size - start_size);

  // Buttons that belong together keep their distance and size at every size.
  const std::pair<const char*, const char*> together[] = {
      {"按钮1", "按钮4"},
      {"按钮_获取相册封面", "按钮_下载选中"},
      {"按钮_选择位置", "按钮3"},
  };
  for (const auto& [first, second] : together) {
    SCOPED_TRACE(std::string(first) + " " + second);
    for (auto* seen : {&least, &most}) {
      EXPECT_EQ((*seen)[second].left() - (*seen)[first].right(),
                start[second].left() - start[first].right());
      EXPECT_EQ((*seen)[first].size(), start[first].size());
      EXPECT_EQ((*seen)[second].size(), start[second].size());
    }
  }
}

// The version box keeps the size and the places it opens with: a smaller window scrolls the
// usage notes below it, it does not squeeze or cut the box.
TEST(WindowSizes, TheVersionBoxIsNeitherSqueezedNorCut) {
  MainWindow window(window_options());
  constexpr int kHelpPage = 2;
  // The box's size, and the place and size of each control in it, counted from the box.
  auto version_box = [&](WindowSize size) {
    show_at(window, size, kHelpPage);
    QWidget* box = window.help_page().version_box;
    std::map<std::string, QRect> seen{{"", QRect(QPoint(0, 0), box->size())}};
    for (QWidget* inside : box->findChildren<QWidget*>()) {
      if (!inside->objectName().isEmpty()) seen[name(inside).toStdString()] = inside->geometry();
    }
    // All of it shows: nothing around it cuts it off.
    EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << name_of(size);
    // Its frame keeps clear of the page's right edge by as much as of the left one, instead of
    // pressing the box against the edge.
    const QWidget* frame = window.help_page().support;
    EXPECT_GE(frame->parentWidget()->width() - 1 - frame->geometry().right(), frame->x())
        << name_of(size) << ": frame at " << describe(frame->geometry()) << " in a page "
        << frame->parentWidget()->width() << " wide";
    return seen;
  };
  const auto start = version_box(WindowSize::starting);
  EXPECT_GT(start.size(), 1u);
  for (WindowSize size : {WindowSize::minimum, WindowSize::maximised}) {
    const auto now = version_box(size);
    for (const auto& [control, place] : start) {
      SCOPED_TRACE(std::string(name_of(size)) + " " + (control.empty() ? "分组框4" : control));
      ASSERT_EQ(now.count(control), 1u);
      EXPECT_EQ(now.at(control), place) << describe(now.at(control)) << " was " << describe(place);
    }
  }
}

}  // namespace
}  // namespace tamberlo::test
