// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// Every pause the engines make between requests goes through a pacing policy the front end
// supplies: the album service is asked at the pace its own pages keep, and a pause ends early
// when the work is cancelled.
namespace tamberlo {

class TransferGate;

// A download with several albums at once waits on every album's worker thread at the same time:
// wait() must allow that, and one album's pause holds only its own thread.
class Pacing {
 public:
  virtual ~Pacing() = default;
  // False when the work was cancelled before the time was up: the engine stops at once.
  virtual bool wait(std::chrono::milliseconds duration) = 0;
};

// The real pauses, ended early by the gate's cancellation.
class GatePacing final : public Pacing {
 public:
  explicit GatePacing(TransferGate& gate) : gate_(gate) {}
  bool wait(std::chrono::milliseconds duration) override;

 private:
  TransferGate& gate_;
};

}  // namespace tamberlo
