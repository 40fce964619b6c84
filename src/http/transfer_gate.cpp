// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/transfer_gate.h"

namespace tamberlo {

// Pause wakes no one: a thread blocked in pass() is already waiting for a resume or a cancel, and
// a running transfer sees the pause at its next paused() check.
void TransferGate::pause() {
  std::lock_guard lock(mutex_);
  paused_ = true;
}

void TransferGate::resume() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  changed_.notify_all();
}

void TransferGate::cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  changed_.notify_all();
}

bool TransferGate::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

bool TransferGate::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

bool TransferGate::pass() {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wake-ups, and cancelling also releases a paused pass(), which
  // then returns false.
  changed_.wait(lock, [this] { return !paused_ || cancelled_; });
  return !cancelled_;
}

bool TransferGate::wait_for(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // A resume also notifies, but the predicate holds only for cancel, so resuming never shortens
  // the sleep.
  changed_.wait_for(lock, duration, [this] { return cancelled_; });
  return !cancelled_;
}

}  // namespace tamberlo
