// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/settings/session_state.h"

#include <utility>

namespace tamberlo {

// Returns a copy taken under the lock, so the caller keeps the whole text even if a worker sets
// another right after.
std::string SessionState::owner_account() const {
  std::lock_guard lock(mutex_);
  return owner_account_;
}

void SessionState::set_owner_account(std::string account) {
  std::lock_guard lock(mutex_);
  // Moved in under the same lock the getter takes.
  owner_account_ = std::move(account);
}

bool SessionState::owner_list_whole() const {
  std::lock_guard lock(mutex_);
  return owner_list_whole_;
}

void SessionState::set_owner_list_whole(bool whole) {
  std::lock_guard lock(mutex_);
  owner_list_whole_ = whole;
}

}  // namespace tamberlo
