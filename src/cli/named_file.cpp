// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/named_file.h"

#include <system_error>

#include "files/bounded_read.h"
#include "text/utf8_path.h"

namespace tamberlo::cli {

Outcome<std::string> read_named_file(const std::string& path, std::uintmax_t max_bytes,
                                     std::string_view too_large) {
  // A link the user made to the list is as good as the list itself.
  ReadOutcome<std::string> read =
      read_plain_file(path_from_utf8(path), max_bytes, FileLinks::follow);
  if (read) return std::move(read).value();
  switch (read.kind()) {
    case ReadFailure::missing:
      return failure("there is no such file");
    case ReadFailure::not_regular:
      return failure("it is no regular file (a FIFO, a device or a folder is not read)");
    case ReadFailure::too_large:
      return failure(std::string(too_large));
    case ReadFailure::failed:
      break;
  }
  return failure("the system reports: " + read.reason());
}

}  // namespace tamberlo::cli
