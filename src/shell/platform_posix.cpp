// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/platform.h"

#include <unistd.h>

#include <cstdlib>

namespace tamberlo {

void allow_browser_for_root() {
  // Only for an effective user of root. The last argument 0 keeps any value the environment
  // already set.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

}  // namespace tamberlo
