// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tamberlo {

// Marks the calling thread as background work: woken, it waits for a free processor instead of
// taking the one of the thread that woke it. The downloader hands a photo to its writer and
// goes straight into its pause; without this, the writer pushed it aside for the length of a
// write before that pause began, on the request path. Does nothing where the system has no such
// policy.
void run_as_background_thread();

}  // namespace tamberlo
