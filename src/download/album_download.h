// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "download/download_context.h"
#include "download/download_plan.h"

namespace tamberlo {

// Fetches the album's data (ten attempts, the placeholder's alternate route), collects the
// photo entries and saves each photo as "j_R.jpg" in save root/owner/album+count, telling the
// observer of every step. `number` counts the albums of the batch being downloaded, from 1.
// The context names the temporary files' list (context.part_files), which the batch sets.
AlbumReport download_album(const AlbumEntry& album, int number, const DownloadPlan& plan,
                           DownloadContext& context);

}  // namespace tamberlo
