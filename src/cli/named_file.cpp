// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/named_file.h"

#include <system_error>

#include "files/bounded_read.h"
#include "text/utf8_path.h"

namespace tamberlo::cli {

std::string read_named_file(const std::string& path, std::uintmax_t max_bytes,
                            std::string_view too_large, std::string& content) {
  std::error_code error;
  // A link the user made to the list is as good as the list itself.
  switch (read_plain_file(path_from_utf8(path), max_bytes, content, error, FileLinks::follow)) {
    case PlainFileRead::read:
      return {};
    case PlainFileRead::missing:
      return "there is no such file";
    case PlainFileRead::not_regular:
      return "it is no regular file (a FIFO, a device or a folder is not read)";
    case PlainFileRead::too_large:
      return std::string(too_large);
    case PlainFileRead::failed:
      break;
  }
  return "the system reports: " + error.message();
}

}  // namespace tamberlo::cli
