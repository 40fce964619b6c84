// SPDX-License-Identifier: GPL-3.0-or-later
// album.json as the backup reads it back: bounded, and what it takes is what it writes again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backup/album_data.h"
#include "fuzz_check.h"
#include "fuzz_input.h"

using namespace tamberlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = FuzzInput(data, size).rest();
  const Outcome<AlbumData> album = parse_album_data(text);
  if (!album) {
    FUZZ_CHECK(!album.reason().empty());
    return 0;
  }
  for (const AlbumPhotoData& photo : album->photos) {
    FUZZ_CHECK(photo.number >= 1);
    // Every reader joins the file to the album folder: it must stay inside.
    FUZZ_CHECK(photo.failed || is_plain_file_name(photo.file));
  }
  const std::string written = album_data_json(*album);
  const Outcome<AlbumData> again = parse_album_data(written);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(album_data_json(*again) == written);
  return 0;
}
