// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 through Windows' own BCrypt API: the twin of sha256_posix.cpp.
#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

#include <algorithm>

#include "download/sha256.h"
#include "text/hex_text.h"

namespace tamberlo {
namespace {

constexpr ULONG kDigestBytes = 32;

bool succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;  // null when the hash could not be started

  State() {
    if (!succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
      algorithm = nullptr;
    }
    start();
  }
  ~State() {
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Only out of memory makes these fail; finish() then says so.
  void start() {
    // The object's memory is BCrypt's own (a null buffer asks it to keep it), since Windows 7.
    if (algorithm == nullptr ||
        !succeeded(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
      hash = nullptr;
    }
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::string_view bytes) {
  // BCryptHashData takes at most a ULONG of bytes at once.
  constexpr std::size_t kMostAtOnce = 1u << 30;
  while (state_->hash != nullptr && !bytes.empty()) {
    const std::size_t piece = std::min(bytes.size(), kMostAtOnce);
    BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                   static_cast<ULONG>(piece), 0);
    bytes.remove_prefix(piece);
  }
}

Outcome<std::string> Sha256::finish() {
  if (state_->hash == nullptr) {
    state_->start();
    return failure(kSha256NotStarted);
  }
  unsigned char digest[kDigestBytes];
  BCryptFinishHash(state_->hash, digest, kDigestBytes, 0);
  BCryptDestroyHash(state_->hash);
  state_->hash = nullptr;
  state_->start();
  return lowercase_hex(std::string_view(reinterpret_cast<const char*>(digest), kDigestBytes));
}

}  // namespace tamberlo
