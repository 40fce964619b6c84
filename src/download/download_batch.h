// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "download/download_context.h"
#include "download/download_plan.h"

namespace tamberlo {

// Logs the chosen albums, downloads every one whose access has been obtained, in the plan's
// order, and ends with the totals in the log. Runs on the caller's thread (a worker).
DownloadReport download_batch(const DownloadPlan& plan, DownloadContext& context);

}  // namespace tamberlo
