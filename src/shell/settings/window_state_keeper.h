// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Keeps a window maximised (or full screen) when Qt makes its native window anew. The embedded
// browser's first page does that on X11, to give the window an OpenGL surface, and the new
// native window comes up in the normal state: a window restored maximised, or maximised by the
// user before the page came, would drop to its old size at the next start.
namespace tamberlo {

class WindowStateKeeper final : public QObject {
  Q_OBJECT

 public:
  // Watches `window` (a top-level widget) for as long as both live.
  explicit WindowStateKeeper(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  Qt::WindowStates kept_;    // the state before the native window was made anew
  bool has_native_ = false;  // the first native window was made
  bool made_anew_ = false;   // a later one was, and its state has not come yet
};

}  // namespace tamberlo
