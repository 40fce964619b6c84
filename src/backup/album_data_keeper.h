// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "download/album_keeper.h"

namespace tamberlo {

// Writes each downloaded album's album.json, as the download hands the album over. A front end
// puts one in the DownloadContext of its batches. Holds no state: safe from several album
// workers at once.
class AlbumDataKeeper final : public AlbumKeeper {
 public:
  Text album_downloaded(const DownloadPlan& plan, const AlbumReport& report) override;
};

}  // namespace tamberlo
