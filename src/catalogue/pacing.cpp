// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/pacing.h"

#include "http/transfer_gate.h"

namespace tamberlo {

// Passes on the gate's answer, so a cancellation ends the pause early and returns false.
bool GatePacing::wait(std::chrono::milliseconds duration) { return gate_.wait_for(duration); }

}  // namespace tamberlo
