// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/sha256.h"

#include <cerrno>
#include <fstream>

namespace tamberlo {

// Fails only when the hasher could not start, never for empty input, which gives the digest of no
// bytes.
Outcome<std::string> sha256_hex(std::string_view bytes) {
  Sha256 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

Outcome<std::string> sha256_of_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A failed open may leave errno at zero, so EIO stands in for it then.
  if (!in)
    return failure(std::error_code(errno != 0 ? errno : EIO, std::generic_category()).message());
  Sha256 hasher;
  std::string buffer(1u << 16, '\0');
  // A short last read fails the stream but leaves gcount above zero, so the tail is still hashed.
  // For example, 70000 bytes go in as 65536 and then 4464.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  // bad() separates a real read error from the ordinary end of file.
  if (in.bad()) return failure(std::make_error_code(std::errc::io_error).message());
  return hasher.finish();
}

bool is_sha256_hex(std::string_view text) {
  return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace tamberlo
