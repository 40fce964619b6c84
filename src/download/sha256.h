// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "text/outcome.h"

namespace tamberlo {

// SHA-256 of bytes that may come in pieces (a photo written or read chunk by chunk). The
// system's own implementation does the work: OpenSSL's libcrypto on POSIX systems
// (sha256_posix.cpp), the BCrypt API on Windows (sha256_windows.cpp); both use the processor's
// SHA instructions where it has them. Not thread-safe: one hasher per stream of bytes. The system
// may refuse to start a hash (only out of memory does that): a digest that silently covered
// nothing would be a wrong answer, so finish() then gives a failure instead.
class Sha256 final {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void update(std::string_view bytes);
  // The digest of everything handed in, as 64 lowercase hex digits; the hasher starts afresh.
  Outcome<std::string> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The digest of these bytes, as 64 lowercase hex digits.
Outcome<std::string> sha256_hex(std::string_view bytes);

// The digest of a file's bytes; a failure when it cannot be read.
Outcome<std::string> sha256_of_file(const std::filesystem::path& file);

// The reason finish() gives when the system would not start the hash.
inline constexpr char kSha256NotStarted[] = "SHA-256 cannot be started";

// 64 lowercase hex digits, as finish() gives them.
bool is_sha256_hex(std::string_view text);

}  // namespace tamberlo
