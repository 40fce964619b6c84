// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "download/download_context.h"
#include "download/download_plan.h"

namespace tamberlo {

// One album a batch downloads, with its number among the albums being downloaded (from 1).
struct AlbumJob {
  const AlbumEntry* album = nullptr;
  int number = 0;
};

// Downloads the jobs, taken up in their order, on up to plan.options.albums_at_once workers at
// the same time; with one, on the caller's thread, one album after another. Each worker has a
// connection of its own and keeps its own pauses between requests; all of them share the HTTP
// client and its cookie store, the gate (a pause or a cancellation holds every album at once)
// and the observer, which hears their events one at a time. Albums whose names and counts give
// the same folder never run at the same time. An album that fails does not stop the others;
// once the gate is cancelled no further album starts.
// One report per job, in the jobs' order; none for a job that never started.
std::vector<std::optional<AlbumReport>> download_albums(const std::vector<AlbumJob>& jobs,
                                                        const DownloadPlan& plan,
                                                        DownloadContext& context);

}  // namespace tamberlo
