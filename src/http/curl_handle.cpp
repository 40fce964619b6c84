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
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (global != CURLE_OK) return nullptr;
  return CurlEasy(curl_easy_init());
}

RequestObject::RequestObject() : handle_(make_curl_easy()) {}

std::shared_ptr<RequestObject> make_request_object() { return std::make_shared<RequestObject>(); }

CurlEasy HandlePool::take() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      CurlEasy handle = std::move(idle_.back());
      idle_.pop_back();
      return handle;
    }
  }
  return make_curl_easy();
}

void HandlePool::give_back(CurlEasy handle) {
  if (!handle) return;
  std::lock_guard lock(mutex_);
  if (idle_.size() < kIdleHandles) idle_.push_back(std::move(handle));
}

HandleLease::HandleLease(HandlePool& pool, std::shared_ptr<RequestObject> object)
    : pool_(pool), object_(std::move(object)) {
  if (object_) {
    object_lock_ = std::unique_lock(object_->in_use());
  } else {
    pooled_ = pool_.take();
  }
}

HandleLease::~HandleLease() { pool_.give_back(std::move(pooled_)); }

CURL* HandleLease::get() const { return object_ ? object_->handle() : pooled_.get(); }

}  // namespace tamberlo
