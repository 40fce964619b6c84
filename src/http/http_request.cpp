// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/http_request.h"

namespace tamberlo {

std::string HttpResult::header_lines() const {
  // Skips the status line and its "\r\n". Text without any "\r\n" gives empty lines.
  const std::size_t end_of_status = headers.find("\r\n");
  if (end_of_status == std::string::npos) return {};
  return headers.substr(end_of_status + 2);
}

}  // namespace tamberlo
