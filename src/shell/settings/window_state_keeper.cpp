// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/settings/window_state_keeper.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace tamberlo {
namespace {

constexpr Qt::WindowStates kKeptStates = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

WindowStateKeeper::WindowStateKeeper(QWidget& window)
    : QObject(&window), window_(window), kept_(window.windowState()) {
  window.installEventFilter(this);
}

bool WindowStateKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::WinIdChange:
      // The first is the window's own making; each later one a new native window.
      made_anew_ = has_native_;
      has_native_ = true;
      break;
    case QEvent::WindowStateChange: {
      const Qt::WindowStates now = window_.windowState();
      if (made_anew_) {
        made_anew_ = false;
        const Qt::WindowStates lost = kept_ & kKeptStates & ~now;
        if (lost != Qt::WindowStates()) {
          // Once the change being told is over.
          QMetaObject::invokeMethod(
              this, [this, lost] { window_.setWindowState(window_.windowState() | lost); },
              Qt::QueuedConnection);
          break;
        }
      }
      kept_ = now;
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace tamberlo
