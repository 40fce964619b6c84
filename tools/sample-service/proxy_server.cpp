// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample-service/proxy_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "sample-service/raw_stream.h"
#include "sample-service/request_head.h"
#include "sample-service/routes.h"

namespace tamberlo::sample {
namespace {

constexpr auto kKeepAlive = std::chrono::seconds(5);
constexpr std::size_t kHeadLimit = 256 * 1024;
// The embedded browser keeps several connections open per proxy, each holding a thread.
constexpr std::size_t kThreads = 64;

// A photo answer counts as in progress from its request's arrival until its last byte is
// written (or the connection gave up), whichever way the loop below leaves the request.
class PhotoTransferWatch final {
 public:
  PhotoTransferWatch(SampleService::State& state, const RequestHead& head)
      : state_(state), number_(state.photo_request(head) ? state.photo_transfer_began(head) : -1) {}
  ~PhotoTransferWatch() {
    if (number_ >= 0) state_.photo_transfer_ended(number_);
  }
  PhotoTransferWatch(const PhotoTransferWatch&) = delete;
  PhotoTransferWatch& operator=(const PhotoTransferWatch&) = delete;

 private:
  SampleService::State& state_;
  long long number_;
};

// The head of the request that cpp-httplib is processing on this thread, for the routes.
thread_local const RequestHead* current_head = nullptr;

// cpp-httplib (as the system builds it) answers 400 to a header line over 8 KB, while the
// service takes any line that fits in kHeadLimit (a client's long Cookie line, say). The routes
// read the head the service parsed itself, so cpp-httplib gets one with long lines cut short.
constexpr std::size_t kLibraryLineLimit = 4096;

std::string head_for_library(const std::string& raw) {
  std::string head;
  head.reserve(raw.size());
  std::size_t start = 0;
  while (start < raw.size()) {
    std::size_t end = raw.find("\r\n", start);
    end = end == std::string::npos ? raw.size() : end + 2;
    if (end - start > kLibraryLineLimit) {
      head.append(raw, start, kLibraryLineLimit - 2);
      head += "\r\n";
    } else {
      head.append(raw, start, end - start);
    }
    start = end;
  }
  return head;
}

}  // namespace

ProxyServer::ProxyServer(SampleService::State& state) : state_(state) {
  new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  // cpp-httplib's default also sets SO_REUSEPORT, which would let a second service share a
  // port silently and take half of its connections.
  set_socket_options([](socket_t sock) {
    int on = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });

  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    if (current_head != nullptr) answer(state_, *current_head, req.body, res);
  };
  Get(".*", handler);
  Post(".*", handler);
  Put(".*", handler);
  Patch(".*", handler);
  Delete(".*", handler);
  Options(".*", handler);
  set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("the sample service failed on this request", "text/plain");
  });
}

bool ProxyServer::process_and_close_socket(socket_t sock) {
  // An answer goes out as a head and a body in separate writes. With Nagle's algorithm the
  // body's last piece would wait for the head to be acknowledged, which a client that delays
  // its acknowledgements holds back for 40 ms on a kept-alive connection.
  int on = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  {
    RawStream stream(sock, state_.serving);
    while (state_.serving) {
      auto raw = stream.peek_head(kKeepAlive, kHeadLimit);
      if (!raw) {
        if (stream.head_too_large()) {
          stream.write_all(
              "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n"
              "Connection: close\r\n\r\n");
        }
        break;
      }
      auto head = parse_request_head(std::move(*raw));
      if (!head) {
        stream.write_all(
            "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        break;
      }
      const PhotoTransferWatch watch(state_, *head);
      if (int delay = state_.faults.answer_delay_ms; delay > 0) {
        if (!stream.pause(std::chrono::milliseconds(delay))) break;
      }
      RawOutcome outcome = answer_raw(state_, *head, stream);
      if (outcome == RawOutcome::close) break;
      if (outcome == RawOutcome::keep_open) {
        if (head->wants_close()) break;
        continue;
      }
      current_head = &*head;
      stream.replace_ahead(head->raw.size(), head_for_library(head->raw));
      bool closed = false;
      bool kept = process_request(stream, false, closed, nullptr);
      current_head = nullptr;
      if (!kept || closed) break;
    }
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace tamberlo::sample
