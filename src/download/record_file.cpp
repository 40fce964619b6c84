// SPDX-License-Identifier: GPL-3.0-or-later
// What the bookkeeping files' reading is on every system; the systems' own parts are in
// record_file_posix.cpp and record_file_windows.cpp.
#include "download/record_file.h"

namespace tamberlo {

PlainFileRead read_plain_file(const std::filesystem::path& file, std::uintmax_t max_bytes,
                              std::string& content, std::error_code& error) {
  content.clear();
  const PlainFileRead outcome = read_plain_file_pieces(
      file, max_bytes,
      [&content](std::string_view piece) {
        content.append(piece);
        return true;
      },
      nullptr, error);
  if (outcome != PlainFileRead::read) content.clear();
  return outcome;
}

}  // namespace tamberlo
