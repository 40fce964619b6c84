// SPDX-License-Identifier: GPL-3.0-or-later
// owner.json as the backup reads it back: bounded, one entry per album, written again as read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "backup/owner_manifest.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

using namespace tamberlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = FuzzInput(data, size).rest();
  Outcome<OwnerManifest> manifest = parse_owner_manifest(text);
  if (!manifest) {
    FUZZ_CHECK(!manifest.reason().empty());
    return 0;
  }
  std::set<std::string> ids;
  for (const OwnerAlbum& album : manifest->albums) FUZZ_CHECK(ids.insert(album.album_id).second);
  const std::string written = owner_manifest_json(*manifest);
  const Outcome<OwnerManifest> again = parse_owner_manifest(written);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(owner_manifest_json(*again) == written);
  // Ordering keeps every album.
  manifest->put_in_service_order();
  FUZZ_CHECK(manifest->albums.size() == ids.size());
  return 0;
}
