/*
 * Keeps the owner account and the browser cookie text behind one mutex, so window handlers and
 * worker threads read and replace them whole. Getters return copies taken under the lock. The
 * merge edits the stored text in place under that same lock, so no answer's cookies are lost
 * between a read and a write.
 */
#include "catalogue/session_state.h"

#include <utility>

#include "http/cookie_text.h"

namespace tamberlo {

std::string SessionState::owner_account() const {
  std::lock_guard lock(mutex_);
  return owner_account_;
}

void SessionState::set_owner_account(std::string account) {
  std::lock_guard lock(mutex_);
  owner_account_ = std::move(account);
}

std::string SessionState::browser_cookie_text() const {
  std::lock_guard lock(mutex_);
  return browser_cookie_text_;
}

void SessionState::set_browser_cookie_text(std::string cookies) {
  std::lock_guard lock(mutex_);
  browser_cookie_text_ = std::move(cookies);
}

void SessionState::merge_answer_cookies(std::string answer_cookies) {
  std::lock_guard lock(mutex_);
  merge_cookies(browser_cookie_text_, answer_cookies);
}

}  // namespace tamberlo
