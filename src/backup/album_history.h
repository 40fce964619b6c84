// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backup/album_manifest.h"
#include "backup/owner_manifest.h"

namespace tamberlo {

// Carries the album's earlier manifest into the new one: a photo saved before that the
// service no longer names stays (its file stays on the disk), marked with when the service's album
// data last named it. Tells what changed: photos saved that no earlier run had, photos the service
// dropped since, the album's name before. Without earlier data (`before` null) the album is
// backed up for the first time, and `photos_saved_now` are its new photos.
AlbumChanges carry_forward(const AlbumManifest* before, AlbumManifest& now, int photos_saved_now);

}  // namespace tamberlo
