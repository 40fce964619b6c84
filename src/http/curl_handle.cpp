// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/curl_handle.h"

#include <cstddef>
#include <utility>

namespace tamberlo {
namespace {

// More idle handles than threads that make requests at once would only hold sockets open.
constexpr std::size_t kIdleHandles = 4;

}  // namespace

CurlEasy make_curl_easy() {
  // The static local runs curl_global_init once per process, and C++ guards its first
  // initialisation across threads. A failed init is kept, so every later call also returns null.
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (global != CURLE_OK) return nullptr;
  return CurlEasy(curl_easy_init());
}

Connection::Connection() : handle_(make_curl_easy()) {}

std::shared_ptr<Connection> make_connection() { return std::make_shared<Connection>(); }

CurlEasy HandlePool::take() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      CurlEasy handle = std::move(idle_.back());
      idle_.pop_back();
      return handle;
    }
  }
  // Made outside the lock, so other threads can take and give back handles meanwhile.
  return make_curl_easy();
}

void HandlePool::give_back(CurlEasy handle) {
  if (!handle) return;
  std::lock_guard lock(mutex_);
  // Past kIdleHandles the handle is dropped, and its deleter calls curl_easy_cleanup.
  if (idle_.size() < kIdleHandles) idle_.push_back(std::move(handle));
}

HandleLease::HandleLease(HandlePool& pool, std::shared_ptr<Connection> connection)
    : pool_(pool), connection_(std::move(connection)) {
  if (connection_) {
    // The lock lives as long as the lease, so a second call on the same connection waits. pooled_
    // stays null, and the destructor's give_back ignores it.
    connection_lock_ = std::unique_lock(connection_->in_use());
  } else {
    pooled_ = pool_.take();
  }
}

HandleLease::~HandleLease() { pool_.give_back(std::move(pooled_)); }

CURL* HandleLease::get() const { return connection_ ? connection_->handle() : pooled_.get(); }

}  // namespace tamberlo
