// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window asks of the operating system; another system replaces platform_posix.cpp.
namespace tamberlo {

// The web engine's sandbox cannot run for root; without it switched off the browser page stays
// empty. Leaves a choice the environment already made alone. Call before the application starts.
void allow_browser_for_root();

}  // namespace tamberlo
