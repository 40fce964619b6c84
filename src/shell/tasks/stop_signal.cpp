// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/tasks/stop_signal.h"

namespace tamberlo {

void StopSignal::raise() {
  if (raised_.exchange(true)) return;
  emit stopping();
}

}  // namespace tamberlo
