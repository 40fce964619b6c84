// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <atomic>
#include <functional>

// The one place where work crosses from a worker thread to the window thread. Every posted
// routine runs on the window thread as a queued call, in the order it was posted; once the window
// has closed, routines still queued are dropped, so no widget is touched while it goes away.
namespace tamberlo {

class WindowThread final : public QObject {
  Q_OBJECT

 public:
  // Any thread.
  void post(std::function<void()> routine);
  // Window thread: what is posted from now on, or still queued, never runs.
  void close() { closed_ = true; }
  bool closed() const { return closed_; }

 private:
  std::atomic<bool> closed_{false};
};

}  // namespace tamberlo
