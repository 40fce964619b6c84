// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/clickable_label.h"

#include <QMouseEvent>

namespace tamberlo {

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  // The base handler runs first; only the left button emits pressed.
  QLabel::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit pressed();
}

}  // namespace tamberlo
