// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <ostream>
#include <string>
#include <vector>

#include "shell/covers/cover_picture.h"
#include "shell/window/album_list_view.h"
#include "shell/window/clickable_label.h"
#include "shell/window/find_window.h"
#include "shell/window/main_window.h"
#include "shell/window_test_support.h"

namespace tamberlo::test {
namespace {

class AlbumListTest : public ::testing::Test {
 protected:
  // The window is shown so that views get real geometry for clicks and column widths.
  AlbumListTest() : window(window_options()), messages(window) {
    window.show();
    // The list is laid out on its page, as a person sees it.
    window.set_page(MainWindow::kCataloguePage);
  }

  AlbumListModel& albums() { return window.album_list().albums(); }
  // Rows are numbered from 1. A tick is set only where ticks has a 1, so a shorter or empty ticks
  // vector leaves the remaining rows unticked; for example, {0, 1} ticks only "b".
  void fill(const std::vector<const char*>& names, const std::vector<int>& ticks = {}) {
    for (std::size_t at = 0; at < names.size(); ++at) {
      const int serial = static_cast<int>(at) + 1;
      albums().append(album_entry(serial, names[at]), false);
      albums().set_ticked(serial - 1, at < ticks.size() && ticks[at] == 1);
    }
  }
  // One entry per row, 1 for ticked and 0 for unticked, in row order.
  std::vector<int> ticks() {
    std::vector<int> result;
    for (int row = 0; row < albums().rowCount(); ++row) result.push_back(albums().ticked(row));
    return result;
  }
  const CataloguePage& page() const { return window.catalogue_page(); }
  // Clicks go through the mouse, so the box's own toggle handlers run just as they do for a
  // person.
  void click(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton); }
  bool checked(const QCheckBox* box) const { return box->isChecked(); }

  MainWindow window;
  RecordedMessages messages;
};

TEST_F(AlbumListTest, SelectAllTicksEveryRowAndClearsInvertUntickingKeepsTicks) {
  fill({"a", "b", "c"}, {0, 1, 0});
  click(page().invert_ticks);  // ticks "反选" and inverts: 1, 0, 1
  ASSERT_EQ(ticks(), (std::vector<int>{1, 0, 1}));
  click(page().tick_all);
  EXPECT_TRUE(checked(page().tick_all));
  // Ticking "全选" also unticks the invert box, so the two never stay ticked together.
  EXPECT_FALSE(checked(page().invert_ticks));
  EXPECT_EQ(ticks(), (std::vector<int>{1, 1, 1}));
  albums().set_ticked(1, false);
  click(page().tick_all);  // unticking "全选" leaves the rows alone
  EXPECT_FALSE(checked(page().tick_all));
  EXPECT_EQ(ticks(), (std::vector<int>{1, 0, 1}));
}

// Trace: {1,0,1}, then select all gives {1,1,1}, unticking row 1 gives {1,0,1}, and the invert
// click gives {0,1,0}.
TEST_F(AlbumListTest, InvertWorksOnlyOnTheClickThatTicksIt) {
  fill({"a", "b", "c"}, {1, 0, 1});
  click(page().tick_all);
  albums().set_ticked(1, false);
  click(page().invert_ticks);
  EXPECT_FALSE(checked(page().tick_all));
  EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0}));
  click(page().invert_ticks);  // unticking changes nothing
  EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0}));
  click(page().invert_ticks);
  EXPECT_EQ(ticks(), (std::vector<int>{1, 0, 1}));
}

// With no rows, the clicks only flip the boxes, and ticking invert still unticks select all.
TEST_F(AlbumListTest, SelectAllAndInvertOnAnEmptyListOnlyChangeTheBoxes) {
  click(page().tick_all);
  click(page().invert_ticks);
  EXPECT_FALSE(checked(page().tick_all));
  EXPECT_TRUE(checked(page().invert_ticks));
  EXPECT_EQ(albums().rowCount(), 0);
}

TEST_F(AlbumListTest, ClickingARowsCheckBoxTicksAndSelectsIt) {
  fill({"a", "b", "c"});
  AlbumListView& list = window.album_list();
  list.set_current_row(0);
  // Programmatic ticks (retrieval, select all) do not move the selection.
  albums().set_ticked(2, true);
  EXPECT_EQ(list.current_row(), 0);

  // The cell of row 1's tick column; clicking 10 px in from its left edge lands on the check box.
  const QRect cell = list.visualRect(albums().index(1, AlbumListModel::kTick));
  // The check box sits at the left of column 0.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    QPoint(cell.left() + 10, cell.center().y()));
  EXPECT_TRUE(albums().ticked(1));
  EXPECT_EQ(list.current_row(), 1);
  // The click selects that row alone, not in addition to row 0.
  EXPECT_EQ(list.selectionModel()->selectedRows(), QModelIndexList{albums().index(1, 0)});
}

// The name column takes the width the others leave, at any size of the window; a name still too
// long for it shows whole in a tooltip, a name shown whole has none.
TEST_F(AlbumListTest, NamesTakeTheFreeWidthAndACutNameShowsWholeInATooltip) {
  const char* long_name = "二〇二五年国庆节全家自驾游：从杭州出发经黄山到婺源再到景德镇的七天六夜";
  fill({"春游", long_name});
  AlbumListView& list = window.album_list();
  // Program columns and covers are hidden so the name column competes only with the columns a
  // person sees.
  list.hide_program_columns();
  list.show_covers(false);
  for (const QSize size : {QSize(936, 627), QSize(1400, 900)}) {
    window.resize(size);
    QTest::qWait(20);
    // The header's total length matching the viewport width means the columns fill the view
    // exactly, with no gap and no scroll.
    EXPECT_EQ(list.header()->length(), list.viewport()->width());
    EXPECT_GT(list.columnWidth(AlbumListModel::kName), 120);
  }
  window.resize(936, 627);
  QTest::qWait(20);
  // Asks the view which tooltip it would show at the centre of a row's name cell.
  const auto tip = [&](int row) {
    return list.tip_at(list.visualRect(albums().index(row, AlbumListModel::kName)).center());
  };
  EXPECT_EQ(tip(0), QString());
  EXPECT_EQ(tip(1), QString::fromUtf8(long_name));
  // Shown as a tooltip when the mouse rests on it.
  const QPoint on_name = list.visualRect(albums().index(1, AlbumListModel::kName)).center();
  // Sends the tooltip event to the viewport directly, instead of waiting for the mouse to hover.
  QHelpEvent rest(QEvent::ToolTip, on_name, list.viewport()->mapToGlobal(on_name));
  QApplication::sendEvent(list.viewport(), &rest);
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8(long_name));
}

TEST_F(AlbumListTest, SpaceBarTicksTheFocusedRowWhicheverCellHasTheFocus) {
  fill({"a", "b", "c"});
  AlbumListView& list = window.album_list();
  list.setFocus();
  for (const int column : {0, 2}) {
    SCOPED_TRACE(column);
    // Row 0 is tried with column 0 and row 2 with column 2, so both a tick cell and a name cell
    // hold the focus once.
    const int row = column == 0 ? 0 : 2;
    // A click on the cell makes it the focused one without touching the check box.
    const QRect cell = list.visualRect(albums().index(row, column));
    // The click lands 10 px right of the centre, well away from the check box at the cell's left
    // edge.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center() + QPoint(10, 0));
    ASSERT_EQ(list.current_row(), row);
    ASSERT_FALSE(albums().ticked(row));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(albums().ticked(row));
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_FALSE(albums().ticked(row));
  }
  // Each row was ticked and unticked once, and the other rows were never touched.
  EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 0}));
}

// Makes a side-by-side square of one colour, encoded as PNG in memory.
QByteArray png(Qt::GlobalColor colour, int side) {
  QImage picture(side, side, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

TEST_F(AlbumListTest, RowsShowTheAlbumsAsListedAndGrantedOnesComeTicked) {
  albums().append(album_entry(1, "春游", AlbumAccess::granted, "1001", "5"), false);
  albums().append(album_entry(2, "家人相册", AlbumAccess::needs_access, "1003", "3"), false);
  // The column order is tick, serial, name, cover, count, id, access, data address and the last
  // column. Only the granted album shows a data address.
  const char* expected[][AlbumListModel::kColumnCount] = {
      {"", "1", "春游", "", "5", "1001", "已取得", "data/1001", ""},
      {"", "2", "家人相册", "", "3", "1003", "双击获取权限", "", ""},
  };
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < AlbumListModel::kColumnCount; ++column) {
      EXPECT_EQ(albums().data(albums().index(row, column), Qt::DisplayRole).toString(),
                QString::fromUtf8(expected[row][column]))
          << row << "," << column;
    }
  }
  // Appending ticks a granted album at once and leaves one that needs access unticked.
  EXPECT_EQ(ticks(), (std::vector<int>{1, 0}));
  EXPECT_EQ(albums().row_of("1003"), 1);
  // An unknown id and an empty id both give -1.
  EXPECT_EQ(albums().row_of("9999"), -1);
  EXPECT_EQ(albums().row_of(""), -1);

  // grant changes the access text and the data address but leaves the tick alone.
  albums().grant(1, "data/1003");
  EXPECT_EQ(albums().shown(1, AlbumListModel::kAccess), QString::fromUtf8("已取得"));
  EXPECT_EQ(albums().album(1).data_address, "data/1003");
  EXPECT_FALSE(albums().ticked(1));  // access gained does not tick the row
  ASSERT_EQ(albums().ticked_albums().size(), 1u);
  EXPECT_EQ(albums().ticked_albums()[0].id, "1001");
}

TEST_F(AlbumListTest, CoversAreKeptAsThumbnailsAndABadPictureShowsNone) {
  AlbumListView& list = window.album_list();
  list.show_covers(true);
  // A large picture, bytes that are not a picture and a small picture; row 3 gets no cover at all.
  const QByteArray pictures[] = {png(Qt::red, 300), QByteArray("not a picture"), png(Qt::blue, 40)};
  albums().append_all(
      {album_entry(1, "a"), album_entry(2, "b"), album_entry(3, "c"), album_entry(4, "d")});
  for (int row = 0; row < 3; ++row) {
    albums().set_cover(row, cover_thumbnail(pictures[row].toStdString()));
  }
  const auto cover = [&](int row) {
    return albums().data(albums().index(row, AlbumListModel::kCover), Qt::DecorationRole);
  };
  const auto colour = [&](int row) {
    // Both the 300 px and the 40 px source come out 100 by 100; the colour is then read at the
    // centre pixel.
    EXPECT_EQ(cover(row).value<QPixmap>().size(), QSize(100, 100)) << row;
    return cover(row).value<QPixmap>().toImage().pixelColor(50, 50);
  };
  // Kept as JPEG: near the colour, not the exact one.
  const auto near = [](QColor got, QColor want) {
    // A tolerance below 8 per channel covers what JPEG does to a solid colour.
    return std::abs(got.red() - want.red()) < 8 && std::abs(got.green() - want.green()) < 8 &&
           std::abs(got.blue() - want.blue()) < 8;
  };
  EXPECT_TRUE(near(colour(0), Qt::red)) << colour(0).name().toStdString();
  EXPECT_TRUE(near(colour(2), Qt::blue)) << colour(2).name().toStdString();
  // No picture, or none yet: the row shows no cover (a cover arriving later is no "last one").
  EXPECT_FALSE(albums().has_cover(1));
  EXPECT_FALSE(cover(1).isValid());
  EXPECT_FALSE(albums().has_cover(3));
  // A thumbnail is a few KB, not the picture that was sent.
  EXPECT_LT(cover_thumbnail(png(Qt::red, 300).toStdString()).size(), 8 * 1024);
  EXPECT_EQ(list.iconSize(), QSize(100, 100));
  EXPECT_FALSE(list.isColumnHidden(AlbumListModel::kCover));

  // A new list starts without the old list's covers; without covers the column goes.
  albums().clear();
  // A cover that fails to decode leaves the new row without one.
  albums().append(album_entry(1, "a"), true, decode_cover("not a picture"));
  EXPECT_FALSE(albums().has_cover(0));
  list.show_covers(false);
  // Hiding covers also hides their column.
  EXPECT_TRUE(list.isColumnHidden(AlbumListModel::kCover));
}

// One press of a find button and what the window shows afterwards.
struct Press {
  const char* button;   // "查找", "下一个", "上一个", or "回车" (Enter in the keyword box)
  const char* keyword;  // typed into 编辑框1 before the press
  int shown_row;        // the 1-based number in 标签_行位置, 0 when a message comes instead
  const char* message;  // the message, or nullptr
};

// One scenario: the names to list, where the search starts and the presses that follow.
struct FindCase {
  const char* title;
  std::vector<const char*> names;
  int start_position;  // -2: the position of a fresh program
  std::vector<Press> presses;
};

// Lets gtest print a failing parameter by its title.
void PrintTo(const FindCase& c, std::ostream* out) { *out << c.title; }

QPushButton* button_of(const FindPage& page, const char* caption) {
  const std::string text = caption;
  if (text == "查找") return page.find;
  if (text == "下一个") return page.next;
  return page.previous;
}

// Reuses the list fixture and adds one FindCase per instantiated test.
class FindWindowTest : public AlbumListTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindWindowTest, PressesShowRowsOrMessages) {
  const FindCase& story = GetParam();
  fill(story.names);
  QTest::mouseClick(window.catalogue_page().find, Qt::LeftButton);
  FindWindow& find = window.find_window();
  ASSERT_TRUE(find.isVisible());
  QLineEdit* keyword = find.page().keyword;
  QLabel* shown = find.page().row;
  // find_first searches from row 0, so this only reaches start_position when no earlier row
  // contains that name; the assertion stops a scenario that breaks this.
  if (story.start_position >= 0) {
    // Reach the wanted find position through the window itself: find the row by its own name.
    keyword->setText(QString::fromUtf8(story.names[story.start_position]));
    find.find_first();
    ASSERT_EQ(find.find_position(), story.start_position);
  }
  for (const Press& press : story.presses) {
    SCOPED_TRACE(std::string(press.button) + " " + press.keyword);
    // Cleared before each press, so only messages raised by this press are compared.
    messages.clear();
    const QString before = shown->text();
    keyword->setText(QString::fromUtf8(press.keyword));
    if (std::string(press.button) == "回车") {
      QTest::keyClick(keyword, Qt::Key_Return);
    } else {
      QTest::mouseClick(button_of(find.page(), press.button), Qt::LeftButton);
    }
    if (press.message != nullptr) {
      EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(press.message)});
      // An earlier search's "第N行" is no answer to this one.
      EXPECT_EQ(shown->text(), QString()) << "was " << before.toStdString();
      // A message resets the position to -1, and the next search starts over from there.
      EXPECT_EQ(find.find_position(), -1);
    } else {
      EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
      EXPECT_EQ(shown->text(), QString::fromUtf8("第%1行").arg(press.shown_row));
      // The label counts from 1, while rows and positions count from 0.
      EXPECT_EQ(window.album_list().current_row(), press.shown_row - 1);
    }
  }
}

// Rows 2 and 7 both contain "spring", in different case.
const std::vector<const char*> kTwoAndSeven = {"风景", "山", "Spring 春游", "海", "花",
                                               "猫",   "狗", "spring 秋游", "树"};
// Rows 0 and 3 both contain "旅行".
const std::vector<const char*> kZeroAndThree = {"旅行 A", "家", "家人", "旅行 B",
                                                "山",     "水", "云",   "终点"};

// Trace of the first case: find gives row 3, next gives 8, the next gives "没有了" and position -1,
// next starts over at 3, and previous from 3 reports "没有了". In the second case previous runs 4, 1,
// then the message, then 4 again from the end. The lambda names each test by its title.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FindWindowTest,
    ::testing::Values(FindCase{"NextWrapsAfterNothingLeft",
                               kTwoAndSeven,
                               -2,
                               {{"查找", "SPRING", 3, nullptr},
                                {"下一个", "SPRING", 8, nullptr},
                                {"下一个", "SPRING", 0, "没有了"},
                                {"下一个", "SPRING", 3, nullptr},
                                {"上一个", "SPRING", 0, "没有了"}}},
                      FindCase{"PreviousWalksBackFromTheLastRowFound",
                               kZeroAndThree,
                               7,
                               {{"上一个", "旅行", 4, nullptr},
                                {"上一个", "旅行", 1, nullptr},
                                {"上一个", "旅行", 0, "没有了"},
                                {"上一个", "旅行", 4, nullptr}}},
                      FindCase{"EnterFindsAndAgainGoesOnUntilTheKeywordChanges",
                               kTwoAndSeven,
                               7,
                               {{"回车", "spring", 3, nullptr},
                                {"回车", "spring", 8, nullptr},
                                {"回车", "spring", 0, "没有了"},
                                {"回车", "spring", 3, nullptr},
                                {"回车", "秋", 8, nullptr},
                                {"回车", "山", 2, nullptr}}},
                      FindCase{"NextFirstAfterStartSkipsRowZero",
                               {"猫咪", "狗", "猫"},
                               -2,
                               {{"下一个", "猫", 3, nullptr}}},
                      FindCase{"FindAlwaysStartsAtRowZeroAndPartOfANameMatches",
                               kTwoAndSeven,
                               7,
                               {{"查找", "春", 3, nullptr}, {"下一个", "秋", 8, nullptr}}},
                      FindCase{"EmptyKeywordMatchesTheFirstNamedRow",
                               {"", "一", "二"},
                               -2,
                               {{"查找", "", 2, nullptr}}},
                      FindCase{"NothingFound",
                               kTwoAndSeven,
                               -2,
                               {{"查找", "雪", 0, "未找到名称包含关键词：雪的相册"},
                                {"上一个", "雪", 0, "没有了"},
                                {"下一个", "雪", 0, "没有了"}}},
                      FindCase{"EmptyList",
                               {},
                               -2,
                               {{"查找", "a", 0, "未找到名称包含关键词：a的相册"},
                                {"下一个", "a", 0, "没有了"},
                                {"上一个", "a", 0, "没有了"}}}),
    [](const auto& info) { return std::string(info.param.title); });

// find_first stops at position 1. The window is closed and opened again, and find_next goes on
// from there to 2 instead of starting over.
TEST_F(AlbumListTest, FindPositionSurvivesClosingTheFindWindow) {
  fill({"x", "猫", "猫"});
  QTest::mouseClick(window.catalogue_page().find, Qt::LeftButton);
  FindWindow& find = window.find_window();
  find.page().keyword->setText(QString::fromUtf8("猫"));
  find.find_first();
  find.close();
  QTest::mouseClick(window.catalogue_page().find, Qt::LeftButton);
  EXPECT_TRUE(window.find_window().isVisible());
  window.find_window().find_next();
  EXPECT_EQ(window.find_window().find_position(), 2);
}

}  // namespace
}  // namespace tamberlo::test
