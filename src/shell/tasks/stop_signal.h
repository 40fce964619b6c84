// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <atomic>

// Raised once when the window closes: every task cancels its transfers, so the workers reach
// their end and can be joined.
namespace tamberlo {

class StopSignal final : public QObject {
  Q_OBJECT

 public:
  void raise();
  bool raised() const { return raised_.load(); }
  // For work that looks at it between steps, on any thread.
  const std::atomic<bool>& flag() const { return raised_; }

 signals:
  void stopping();

 private:
  std::atomic<bool> raised_{false};
};

}  // namespace tamberlo
