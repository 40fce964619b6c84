// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/find_window.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "shell/album_list_view.h"
#include "shell/album_search.h"
#include "shell/placed_layout.h"
#include "shell/shell_text.h"

namespace tamberlo {
namespace {

// Builds a control of any type whose constructor takes a caption and a parent, and names it so it
// can be found by object name; without a caption the text is empty.
template <typename Control>
Control* named(QWidget* parent, const char* name, const char* caption = "") {
  auto* control = new Control(QString::fromUtf8(caption), parent);
  control->setObjectName(QString::fromUtf8(name));
  return control;
}

}  // namespace

// Qt::Window makes this parentless widget a top-level window of its own.
FindWindow::FindWindow(AlbumListView& list, Message message)
    : QWidget(nullptr, Qt::Window), list_(list), message_(std::move(message)) {
  setObjectName(QStringLiteral("find_window"));
  setWindowTitle(QString::fromUtf8("查找功能："));
  // Closing this window never quits the program, even when it is the last one open.
  setAttribute(Qt::WA_QuitOnClose, false);

  // At the places the old window had, but labels as wide as their captions need; the keyword
  // box takes what the window gains.
  const PlacedArea area{0, 0, 348, 152};
  PlacedRow keyword_row(area);
  page_.keyword = named<QLineEdit>(this, "编辑框1");
  auto* keyword_label = named<QLabel>(this, "标签_要查找的相册名称", "要查找的相册名称：");
  keyword_label->setBuddy(page_.keyword);  // names the box for a screen reader
  keyword_row.fixed(keyword_label, 8, 104, 32);
  keyword_row.stretching(page_.keyword, 112, 144, 32, 80);
  page_.find = named<QPushButton>(this, "按钮_查找", "查找");
  keyword_row.fixed(page_.find, 261, 75, 32);
  PlacedRow result_row(area);
  result_row.fixed(named<QLabel>(this, "标签_结果", "查找结果："), 8, 56, 24);
  page_.row = named<QLabel>(this, "标签_行位置");
  // The label shows only "第n行", so it gets a name a screen reader can announce.
  page_.row->setAccessibleName(QString::fromUtf8("查找结果"));
  result_row.stretching(page_.row, 72, 80, 24, 80);
  page_.previous = named<QPushButton>(this, "按钮_查找上一个", "上一个");
  result_row.fixed(page_.previous, 190, 57, 32);
  page_.next = named<QPushButton>(this, "按钮_查找下一个", "下一个");
  result_row.fixed(page_.next, 281, 57, 32);
  PlacedColumn column(area);
  column.row(keyword_row.end(), 19, 32);
  column.row(result_row.end(), 80, 32);
  setLayout(column.end());
  move(50, 50);
  resize(348, 152);

  // Esc closes the window, as it does a dialog.
  auto* close_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close_key, &QShortcut::activated, this, &QWidget::close);
  connect(page_.keyword, &QLineEdit::returnPressed, this, &FindWindow::find_on_enter);
  connect(page_.find, &QPushButton::clicked, this, &FindWindow::find_first);
  connect(page_.next, &QPushButton::clicked, this, &FindWindow::find_next);
  connect(page_.previous, &QPushButton::clicked, this, &FindWindow::find_previous);
}

// Selecting the old keyword lets typing replace it at once.
void FindWindow::focus_keyword() {
  page_.keyword->setFocus(Qt::ShortcutFocusReason);
  page_.keyword->selectAll();
}

// The row search takes the keyword as a GBK std::string, the same conversion used for the message
// below.
std::string FindWindow::keyword() const { return to_gbk(page_.keyword->text()); }

void FindWindow::find_first() {
  const std::string word = keyword();
  // The search starts at row 0; -1 means no album name contains the keyword.
  find_position_ = search_rows_forward(list_.albums(), word, 0);
  if (find_position_ == -1) {
    show_nothing_found();
    message_(QString::fromUtf8("未找到名称包含关键词：") + to_qt(word) +
             QString::fromUtf8("的相册"));
    return;
  }
  show_found(find_position_);
}

void FindWindow::find_next() {
  const std::string word = keyword();
  // The search starts one past the last find: a find at row 4 searches from row 5, and after a
  // miss (-1) it starts again at row 0.
  find_position_ = search_rows_forward(list_.albums(), word, find_position_ + 1);
  if (find_position_ == -1) {
    show_nothing_found();
    message_(QString::fromUtf8("没有了"));
    return;
  }
  show_found(find_position_);
}

void FindWindow::find_previous() {
  // After a miss the backward search starts from the row count, that is, from the bottom of the
  // list.
  if (find_position_ == -1) find_position_ = list_.albums().rowCount();
  const std::string word = keyword();
  find_position_ = search_rows_backward(list_.albums(), word, find_position_);
  if (find_position_ == -1) {
    show_nothing_found();
    message_(QString::fromUtf8("没有了"));
    return;
  }
  show_found(find_position_);
}

void FindWindow::find_on_enter() {
  const QString word = page_.keyword->text();
  // The first Enter, with no stored keyword yet, or an Enter with a changed keyword, searches from
  // the top.
  if (entered_ && *entered_ == word) {
    find_next();
  } else {
    find_first();
  }
  // The keyword is stored after the search, so the next Enter compares against it.
  entered_ = word;
}

// The row an earlier search found is no answer to this one.
void FindWindow::show_nothing_found() { page_.row->clear(); }

void FindWindow::show_found(int row) {
  list_.set_current_row(row);
  // Rows are shown counting from one: row 0 reads "第1行".
  page_.row->setText(QString::fromUtf8("第") + QString::number(row + 1) + QString::fromUtf8("行"));
}

}  // namespace tamberlo
