// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/clickable_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tamberlo {

// Makes a label a press target: a left mouse press, or Space, Return or Enter, emits pressed;
// strong focus lets the keys reach it.
ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit pressed();
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit pressed();
      // Returning here keeps these keys from QLabel's own handling.
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

}  // namespace tamberlo
