// SPDX-License-Identifier: GPL-3.0-or-later
// SHA-256 through OpenSSL's EVP interface, which picks the processor's SHA instructions.
#include <openssl/evp.h>

#include "download/sha256.h"
#include "text/hex_text.h"

namespace tamberlo {

struct Sha256::State {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(),
                                                                  &EVP_MD_CTX_free};
  bool started = false;
  // Only out of memory makes these fail; finish() then says so.
  void start() {
    started = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) { state_->start(); }
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::string_view bytes) {
  if (bytes.empty() || !state_->started) return;
  EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size());
}

Outcome<std::string> Sha256::finish() {
  if (!state_->started) {
    state_->start();
    return failure(kSha256NotStarted);
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context.get(), digest, &length);
  state_->start();
  return lowercase_hex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace tamberlo
