// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample-service/raw_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace tamberlo::sample {
namespace {

// Waits are cut into slices of this length so that `serving_` is checked again at least this
// often, and a stopping service frees a waiting thread within about 50 ms.
constexpr auto kStep = std::chrono::milliseconds(50);
// How long a read may wait once more bytes are expected; `is_readable` also uses it, as does
// `peek_head` once a head has begun.
constexpr auto kReadLimit = std::chrono::seconds(10);

// For an address family other than IPv4 or IPv6, `ip` becomes empty and `port` keeps whatever the
// caller had in it.
void describe(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

}  // namespace

RawStream::RawStream(int sock, const std::atomic<bool>& serving) : sock_(sock), serving_(serving) {}

// Returns false on timeout, on a poll error or once serving stops. A peer that closed also counts
// as readable, and the following `recv` then reports 0.
bool RawStream::wait_readable(std::chrono::milliseconds limit) const {
  auto waited = std::chrono::milliseconds(0);
  while (serving_) {
    pollfd entry{sock_, POLLIN, 0};
    // The last slice is shortened to fit the limit: a 120 ms limit polls for 50, 50 and then 20
    // ms.
    auto step = std::min(kStep, limit - waited);
    int ready = ::poll(&entry, 1, static_cast<int>(step.count()));
    if (ready > 0) return true;
    // An interrupted poll is counted as a full slice, so signals cannot stretch the wait beyond
    // `limit`.
    if (ready < 0 && errno != EINTR) return false;
    waited += step;
    if (waited >= limit) return false;
  }
  return false;
}

// One `recv` per call, at most 16 KB; the caller loops when it needs more.
bool RawStream::fill(std::chrono::milliseconds limit) {
  if (!wait_readable(limit)) return false;
  char chunk[16384];
  ssize_t got = ::recv(sock_, chunk, sizeof chunk, 0);
  if (got <= 0) return false;
  // Consumed bytes are dropped only when nothing unread is left or more than 64 KB lie before
  // `offset_`, so a long kept-alive connection does not grow the buffer forever. Callers must
  // therefore hold positions relative to `offset_`, never absolute ones.
  if (offset_ == buffer_.size() || offset_ > 65536) {
    buffer_.erase(0, offset_);
    offset_ = 0;
  }
  buffer_.append(chunk, static_cast<std::size_t>(got));
  return true;
}

bool RawStream::is_readable() const {
  // Bytes already buffered count as readable without touching the socket; otherwise cpp-httplib
  // would wait for data this stream already holds.
  return offset_ < buffer_.size() || wait_readable(kReadLimit);
}

bool RawStream::is_writable() const {
  pollfd entry{sock_, POLLOUT, 0};
  return ::poll(&entry, 1, 10000) > 0 && (entry.revents & POLLOUT);
}

ssize_t RawStream::read(char* ptr, size_t size) {
  // Returns at most what is buffered and goes to the socket only when the buffer is empty; a
  // timeout or a closed peer gives -1.
  if (offset_ >= buffer_.size() && !fill(kReadLimit)) return -1;
  std::size_t count = std::min(size, buffer_.size() - offset_);
  std::memcpy(ptr, buffer_.data() + offset_, count);
  offset_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t RawStream::write(const char* ptr, size_t size) {
  if (!is_writable()) return -1;
  // `MSG_NOSIGNAL` turns a write to a closed peer into an error return instead of a SIGPIPE.
  return ::send(sock_, ptr, size, MSG_NOSIGNAL);
}

void RawStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    describe(address, ip, port);
  }
}

void RawStream::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    describe(address, ip, port);
  }
}

std::optional<std::string> RawStream::peek_head(std::chrono::milliseconds idle_limit,
                                                std::size_t max_bytes) {
  head_too_large_ = false;
  std::size_t scanned = 0;  // bytes after offset_ searched already; fill() may move offset_
  for (;;) {
    // The search resumes 3 bytes before the end of what was already scanned, so a blank line split
    // across two `recv` calls is still found. With 10 bytes scanned, it restarts at offset 7.
    auto end = buffer_.find("\r\n\r\n", offset_ + (scanned > 3 ? scanned - 3 : 0));
    // The copy includes the terminator, and `offset_` is not moved, so a later reader still sees
    // the head.
    if (end != std::string::npos) return buffer_.substr(offset_, end + 4 - offset_);
    scanned = buffer_.size() - offset_;
    // Checked only when no complete head was found.
    if (buffer_.size() - offset_ > max_bytes) {
      head_too_large_ = true;
      return std::nullopt;
    }
    // The first byte may take as long as a kept-alive connection stays open; the rest of a
    // head that has begun arrives quickly or not at all.
    if (!fill(buffer_.size() == offset_ ? idle_limit : std::chrono::milliseconds(kReadLimit))) {
      return std::nullopt;
    }
  }
}

void RawStream::skip(std::size_t count) { offset_ = std::min(buffer_.size(), offset_ + count); }

// Only bytes already buffered can be replaced, and `offset_` stays put, so the next reader gets
// `bytes` in their place.
void RawStream::replace_ahead(std::size_t count, std::string_view bytes) {
  buffer_.replace(offset_, std::min(count, buffer_.size() - offset_), bytes);
}

std::string RawStream::read_bytes(std::size_t count) {
  std::string out;
  out.reserve(count);
  while (out.size() < count) {
    if (offset_ >= buffer_.size() && !fill(kReadLimit)) break;
    std::size_t take = std::min(count - out.size(), buffer_.size() - offset_);
    out.append(buffer_, offset_, take);
    offset_ += take;
  }
  return out;
}

// The line keeps its `\n`; a timeout or close returns what arrived, which is empty when nothing
// came.
std::string RawStream::read_line() {
  std::string line;
  for (;;) {
    if (offset_ >= buffer_.size() && !fill(kReadLimit)) return line;
    char c = buffer_[offset_++];
    line += c;
    if (c == '\n') return line;
  }
}

std::string RawStream::read_chunked_raw() {
  std::string raw;
  for (;;) {
    std::string size_line = read_line();
    if (size_line.empty()) return raw;
    raw += size_line;
    // Only leading hex digits count, so a chunk extension after them is ignored. A line with no
    // hex digits parses as 0 and ends the body.
    std::size_t size = std::strtoul(size_line.c_str(), nullptr, 16);
    if (size == 0) {
      // Trailer lines, then the blank line that ends the body.
      for (;;) {
        std::string trailer = read_line();
        raw += trailer;
        if (trailer.empty() || trailer == "\r\n") return raw;
      }
    }
    // The chunk data and the CRLF that follows it.
    raw += read_bytes(size + 2);
  }
}

// On a failed send, the bytes already sent stay sent.
bool RawStream::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = write(bytes.data(), bytes.size());
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Each sleep is capped at 50 ms and gets 1 ms added, because the cast truncates: a remainder of
// 0.4 ms would otherwise become a zero sleep and spin. Returns false when serving ended during the
// pause.
bool RawStream::pause(std::chrono::milliseconds duration) const {
  auto until = std::chrono::steady_clock::now() + duration;
  while (serving_ && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::min(
        kStep, std::chrono::duration_cast<std::chrono::milliseconds>(
                   until - std::chrono::steady_clock::now() + std::chrono::milliseconds(1))));
  }
  return serving_;
}

}  // namespace tamberlo::sample
