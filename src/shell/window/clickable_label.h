// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A label that acts like a link ("查找相册", the home page link): on a press of the left mouse
// button, and, as it takes the keyboard's focus, on Space or Enter.
namespace tamberlo {

class ClickableLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void pressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tamberlo
