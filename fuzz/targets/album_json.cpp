// SPDX-License-Identifier: GPL-3.0-or-later
// album.json as the backup reads it back: bounded, and what it takes is what it writes again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backup/album_manifest.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

using namespace tamberlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = FuzzInput(data, size).rest();
  const Outcome<AlbumManifest> album = parse_album_manifest(text);
  if (!album) {
    FUZZ_CHECK(!album.reason().empty());
    return 0;
  }
  for (const AlbumManifestPhoto& photo : album->photos) {
    FUZZ_CHECK(photo.number >= 1);
    // Every reader joins the file to the album folder: it must stay inside.
    FUZZ_CHECK(photo.failed || is_plain_file_name(photo.file));
  }
  const std::string written = album_manifest_json(*album);
  const Outcome<AlbumManifest> again = parse_album_manifest(written);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(album_manifest_json(*again) == written);
  return 0;
}
