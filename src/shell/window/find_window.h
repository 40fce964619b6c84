// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// "查找功能：": looks up albums in the list by name. One window serves the whole run, so the
// find position survives closing and opening it again.
namespace tamberlo {

class AlbumListView;

// The find window's controls, under the layout's names as object names.
struct FindPage {
  QLineEdit* keyword = nullptr;     // 编辑框1
  QPushButton* find = nullptr;      // 按钮_查找 "查找"
  QLabel* row = nullptr;            // 标签_行位置, the row found
  QPushButton* previous = nullptr;  // 按钮_查找上一个
  QPushButton* next = nullptr;      // 按钮_查找下一个
};

class FindWindow final : public QWidget {
  Q_OBJECT

 public:
  using Message = std::function<void(const QString& text)>;
  FindWindow(AlbumListView& list, Message message);

  int find_position() const { return find_position_; }
  const FindPage& page() const { return page_; }

  // The keyword box takes the focus with its text selected, so what is typed next replaces it.
  void focus_keyword();
  void find_first();
  void find_next();
  void find_previous();
  // Enter in the keyword box: finds from the top, or, pressed again with the same keyword, the
  // next album, as a browser's find does.
  void find_on_enter();

 private:
  // The row the search reached is shown; when it reached none, the message says
  // `when_nothing_found`.
  void show_result(const QString& when_nothing_found);
  void show_found(int row);
  void show_nothing_found();
  std::string keyword() const;

  AlbumListView& list_;
  Message message_;
  FindPage page_;
  int find_position_ = 0;
  std::optional<QString> entered_;  // the keyword Enter last found with
};

}  // namespace tamberlo
