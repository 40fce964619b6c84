// SPDX-License-Identifier: GPL-3.0-or-later
// The album list the service sends, and the other answers the catalogue reads addresses from.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/album_protocol.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "text/encoding.h"

using namespace tamberlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Answers reach the readers as text: cut at the first zero byte.
  const std::string_view answer = up_to_zero(FuzzInput(data, size).rest());

  // Group texts are pieces of the list as the regex engine saw it (invalid GBK already
  // replaced), so each lies inside that form of the list.
  const Text seen = utf8_to_gbk(gbk_to_utf8(answer));
  for (const AlbumRecord& record : read_album_records(answer)) {
    for (const Text* field : {&record.id, &record.name, &record.count, &record.cover_path,
                              &record.data_address}) {
      FUZZ_CHECK(seen.find(*field) != Text::npos);
    }
  }

  // Addresses stand between markers in the answer: always a piece of it.
  FUZZ_CHECK(answer.find(album_list_address(answer)) != std::string_view::npos);
  FUZZ_CHECK(answer.find(data_address_from_catalogue_answer(answer)) != std::string_view::npos);
  FUZZ_CHECK(answer.find(data_address_from_download_answer(answer)) != std::string_view::npos);
  return 0;
}
