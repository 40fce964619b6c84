// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>

// The window's values that live for the whole run and are shared between its handlers and the
// workers. Guarded, so a worker and a handler never see half a text.
namespace tamberlo {

class SessionState final {
 public:
  std::string owner_account() const;
  void set_owner_account(std::string account);
  // Whether the list shown is the owner's whole list (it did not break off): only then does a
  // backup learn from it which albums the service no longer lists.
  bool owner_list_whole() const;
  void set_owner_list_whole(bool whole);

 private:
  mutable std::mutex mutex_;
  std::string owner_account_;
  bool owner_list_whole_ = false;
};

}  // namespace tamberlo
