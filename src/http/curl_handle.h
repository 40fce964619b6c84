// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <vector>

namespace tamberlo {

struct CurlEasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// A new easy handle (libcurl initialised once per process first); null when libcurl fails.
CurlEasy make_curl_easy();

// A caller's own connection: one libcurl easy handle that keeps its live connections between
// calls, so requests sent through it reuse them. Not for two threads at once (calls on one
// connection are serialised).
class Connection final {
 public:
  Connection();
  CURL* handle() const { return handle_.get(); }
  std::mutex& in_use() { return in_use_; }

 private:
  CurlEasy handle_;
  std::mutex in_use_;
};
std::shared_ptr<Connection> make_connection();

// A client's idle easy handles. Pooled handles keep their open connections, so one request
// after another reaches the same host without a new handshake.
class HandlePool final {
 public:
  CurlEasy take();
  void give_back(CurlEasy handle);

 private:
  std::mutex mutex_;
  std::vector<CurlEasy> idle_;
};

// The easy handle one call works on: the caller's connection, held for the call, or an
// idle handle of the pool, given back afterwards.
class HandleLease final {
 public:
  HandleLease(HandlePool& pool, std::shared_ptr<Connection> connection);
  ~HandleLease();
  HandleLease(const HandleLease&) = delete;
  HandleLease& operator=(const HandleLease&) = delete;
  CURL* get() const;

 private:
  HandlePool& pool_;
  std::shared_ptr<Connection> connection_;
  std::unique_lock<std::mutex> connection_lock_;
  CurlEasy pooled_;
};

}  // namespace tamberlo
