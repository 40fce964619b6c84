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

 signals:
  void stopping();

 private:
  std::atomic<bool> raised_{false};
};

}  // namespace tamberlo
