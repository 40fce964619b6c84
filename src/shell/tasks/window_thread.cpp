// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/tasks/window_thread.h"

#include <QMetaObject>

namespace tamberlo {

void WindowThread::post(std::function<void()> routine) {
  if (closed_) return;
  // Queued even from the window thread itself: an event is always shown after the ones before.
  QMetaObject::invokeMethod(
      this,
      [this, routine = std::move(routine)] {
        if (!closed_) routine();
      },
      Qt::QueuedConnection);
}

}  // namespace tamberlo
