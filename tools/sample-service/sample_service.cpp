// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample-service/sample_service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <stdexcept>

#include "sample-service/pictures.h"
#include "sample-service/proxy_server.h"
#include "sample-service/request_head.h"
#include "sample-service/service_state.h"

namespace tamberlo::sample {
namespace {

// Mixes in each byte by XOR and then a multiply, with unsigned 32-bit wraparound. The same text
// always gives the same value, which the album colours, access cookies and session suffixes rely
// on.
std::uint32_t fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Every album has a colour of its own, never too dark or too light to tell apart.
std::uint32_t album_colour(std::string_view album_id) {
  std::uint32_t hash = fnv1a(album_id);
  // Each channel takes one byte of the hash and scales it into 40..200: byte 0 gives 40, byte 255
  // gives 200, and byte 128 gives 40 + 20480/255 = 120.
  auto channel = [&](int shift) { return 40u + ((hash >> shift) & 0xFF) * 160u / 255u; };
  // Red comes from the lowest byte of the hash, green from the next and blue from the third; the
  // top byte is not used.
  return channel(0) << 16 | channel(8) << 8 | channel(16);
}

}  // namespace

std::string album_list_path(std::string_view account) {
  return "/photo/" + std::string(account) + "/albumlist.js";
}
std::string album_data_path(std::string_view account, std::string_view album_id) {
  return "/photo/" + std::string(account) + "/data/" + std::string(album_id) + ".js";
}
std::string full_album_data_path(std::string_view account, std::string_view album_id) {
  return "/photo/" + std::string(account) + "/data/" + std::string(album_id) + ".full.js";
}
std::string cover_path(std::string_view account, std::string_view album_id) {
  return "/cover/" + std::string(account) + "/" + std::string(album_id) + ".jpg";
}
// The number is the photo's 1-based place: account "ab", album "7" and number 3 give
// "/photo/ab/7/3.jpg".
std::string default_photo_path(std::string_view account, std::string_view album_id, int number) {
  return "/photo/" + std::string(account) + "/" + std::string(album_id) + "/" +
         std::to_string(number) + ".jpg";
}
std::string normal_path(std::string_view path) {
  // All leading slashes are counted and replaced by exactly one, so "//a/b.jpg" and "a/b.jpg" both
  // give "/a/b.jpg", and "" gives "/".
  std::size_t slashes = 0;
  while (slashes < path.size() && path[slashes] == '/') ++slashes;
  return "/" + std::string(path.substr(slashes));
}
int listed_count(const Album& album) {
  // Any negative listed_count, not only -1, falls back to the real number of photos.
  return album.listed_count >= 0 ? album.listed_count : static_cast<int>(album.photos.size());
}

std::string access_cookie_name(const Album& album) { return "ph_album_" + album.id; }
std::string access_cookie_value(const Owner& owner, const Album& album) {
  // Eight hex digits plus the terminating NUL fit in the 16-byte buffer.
  char text[16];
  // The value depends only on account, album id and password. It is the same across restarts, and
  // changing an album's password makes cookies issued before fail may_read.
  std::snprintf(text, sizeof text, "%08x",
                fnv1a(owner.account + ":" + album.id + ":" + album.password));
  return text;
}

SampleService::State::State(Fixture fixture_in, ServiceOptions options)
    : fixture(std::move(fixture_in)),
      hosts(std::move(options.hosts)),
      keep_received(options.keep_received) {
  // The fixture is validated before anything is derived from it, so a bad fixture throws before
  // any index is built.
  check_fixture(fixture);
  for (auto* host : {&hosts.web, &hosts.script, &hosts.cover, &hosts.alternate_cover,
                     &hosts.primary_image, &hosts.alternate_image, &hosts.update}) {
    // Host names are lowercased in place, so the equality checks against request hosts elsewhere
    // compare lowercase names.
    std::transform(host->begin(), host->end(), host->begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  for (Owner& owner : fixture.owners) {
    for (Album& album : owner.albums) {
      for (std::size_t i = 0; i < album.photos.size(); ++i) {
        Photo& photo = album.photos[i];
        // An empty path gets the default one from the photo's 1-based place, and a path without a
        // leading slash gets one, so every stored path starts with '/'.
        if (photo.path.empty()) {
          photo.path = default_photo_path(owner.account, album.id, static_cast<int>(i + 1));
        } else if (photo.path.front() != '/') {
          photo.path.insert(0, "/");
        }
      }
    }
  }
  // Indexed only once the fixture stopped changing: the places point into it.
  for (const Owner& owner : fixture.owners) {
    for (const Album& album : owner.albums) {
      // operator[] keeps the last album seen for an id.
      albums_by_id[album.id] = AlbumPlace{&owner, &album};
      covers_by_path[cover_path(owner.account, album.id)] = AlbumPlace{&owner, &album};
      for (std::size_t i = 0; i < album.photos.size(); ++i) {
        // emplace keeps the first photo for a path, so when two photos normalise to the same path,
        // requests for it resolve to the earlier one.
        photos_by_path.emplace(normal_path(album.photos[i].path),
                               PhotoPlace{&owner, &album, static_cast<int>(i + 1)});
      }
    }
  }
}

SampleService::State::~State() = default;

const Owner* SampleService::State::owner(std::string_view account) const {
  // Linear scan in fixture order: the first owner with that account wins, and nullptr means none
  // has it.
  for (const Owner& candidate : fixture.owners) {
    if (candidate.account == account) return &candidate;
  }
  return nullptr;
}

const AlbumPlace* SampleService::State::album(std::string_view id) const {
  auto found = albums_by_id.find(std::string(id));
  // The returned pointer stays valid for the State's life because the map is never changed after
  // construction.
  return found == albums_by_id.end() ? nullptr : &found->second;
}

bool SampleService::State::logged_in(const RequestHead& head) const {
  // Every Cookie header is searched, since a request may carry several; the lock is held only for
  // the set lookup.
  for (const std::string& cookies : head.headers_named("Cookie")) {
    if (auto session = cookie_value(cookies, kSessionCookie)) {
      std::lock_guard lock(mutex);
      if (sessions.contains(*session)) return true;
    }
  }
  return false;
}

bool SampleService::State::may_read(const AlbumPlace& place, const RequestHead& head) const {
  // Open albums need nothing, and login albums need a live session from new_session. Password
  // albums need the cookie set by the unlock page, carrying the value access_cookie_value
  // computes.
  switch (place.album->access) {
    case Album::Access::open:
      return true;
    case Album::Access::login:
      return logged_in(head);
    case Album::Access::password:
      for (const std::string& cookies : head.headers_named("Cookie")) {
        auto value = cookie_value(cookies, access_cookie_name(*place.album));
        if (value && *value == access_cookie_value(*place.owner, *place.album)) return true;
      }
      return false;
  }
  // Reached only for an access value outside the enum.
  return false;
}

std::string SampleService::State::new_session(std::string_view user) {
  // One generator is shared by every State and seeded once from random_device on the first call.
  static std::mt19937_64 generator(std::random_device{}());
  std::lock_guard lock(mutex);
  char text[40];
  // 16 hex digits of randomness followed by 8 of the user name's hash make 24 characters in a
  // 40-byte buffer; the set ignores an exact repeat.
  std::snprintf(text, sizeof text, "%016llx%08x", static_cast<unsigned long long>(generator()),
                fnv1a(user));
  sessions.insert(text);
  return text;
}

std::string SampleService::State::picture(const std::string& album_id, int number) {
  auto key = std::make_pair(album_id, number);
  {
    std::lock_guard lock(mutex);
    // The lock is released before the JPEG is made, so a slow encode does not block other
    // requests.
    if (auto found = pictures.find(key); found != pictures.end()) return found->second;
  }
  std::string made = make_jpeg(album_colour(album_id), number);
  std::lock_guard lock(mutex);
  // Two threads may make the same picture at once. emplace keeps whichever was stored first and
  // both return that one, so a photo's bytes never change once served.
  return pictures.emplace(key, std::move(made)).first->second;
}

void SampleService::State::record(const RequestHead& head, std::string body) {
  // The arrival time is taken before the lock, so time spent waiting for the mutex is not counted
  // in it.
  ReceivedRequest request{head.method,
                          head.target,
                          head.host,
                          head.path,
                          head.headers,
                          std::move(body),
                          std::chrono::steady_clock::now()};
  std::lock_guard lock(mutex);
  received.push_back(std::move(request));
  while (received.size() > keep_received) received.pop_front();
}

bool SampleService::State::photo_request(const RequestHead& head) const {
  // Both a known image host and a fixture photo path are required. The path is normalised because
  // the primary host is asked with two leading slashes.
  return (head.host == hosts.primary_image || head.host == hosts.alternate_image) &&
         photos_by_path.contains(normal_path(head.path));
}

long long SampleService::State::photo_transfer_began(const RequestHead& head) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex);
  photo_transfers.push_back(PhotoTransfer{head.host, normal_path(head.path), now, now});
  // Dropping the oldest transfer advances first_photo_transfer, so numbers never repeat. With
  // keep_received 2, the third transfer pops number 0, sets first to 1 and returns 1 + 2 - 1 = 2.
  while (photo_transfers.size() > keep_received) {
    photo_transfers.pop_front();
    ++first_photo_transfer;
  }
  // open is counted up before the comparison, so the peak includes the new transfer.
  most_photo_transfers = std::max(most_photo_transfers, ++open_photo_transfers);
  return first_photo_transfer + static_cast<long long>(photo_transfers.size()) - 1;
}

void SampleService::State::photo_transfer_ended(long long number) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex);
  // The open count drops even for a transfer whose record was already discarded.
  --open_photo_transfers;
  // A number below first_photo_transfer was dropped by trimming or by clear_received, so there is
  // no record left to stamp.
  if (number >= first_photo_transfer) {
    photo_transfers[static_cast<std::size_t>(number - first_photo_transfer)].ended = now;
  }
}

bool SampleService::State::take_one(std::atomic<int>& counter) {
  // On failure compare_exchange_weak reloads pending, so the loop retries with the current value
  // and stops at zero. Concurrent callers never take the counter below zero.
  int pending = counter.load();
  while (pending > 0) {
    if (counter.compare_exchange_weak(pending, pending - 1)) return true;
  }
  return false;
}

std::string ReceivedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Sizes are compared first so std::equal never reads past name. Characters pass through
    // unsigned char so bytes above 127 are valid for tolower.
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return {};
}

SampleService::SampleService(Fixture fixture, ServiceOptions options)
    : state_(std::make_unique<State>(std::move(fixture), std::move(options))) {}

SampleService::~SampleService() { stop(); }

int SampleService::start(int port) {
  // A second start without stop throws. stop resets server, so start may be called again after it.
  if (state_->server) throw std::runtime_error("sample service: already started");
  auto server = std::make_unique<ProxyServer>(*state_);
  // Port 0 asks for any free port and returns it; a named port yields -1 when binding fails.
  int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                        : (server->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    throw std::runtime_error("sample service: cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  state_->server = std::move(server);
  state_->port = bound;
  // serving is set before the listening thread exists, so handlers that wait on it see true from
  // the first request.
  state_->serving = true;
  // The thread gets a raw pointer; state_->server owns the server and is reset only after stop has
  // joined the thread.
  state_->thread = std::thread([server = state_->server.get()] { server->listen_after_bind(); });
  // A stop() that came before the listening loop began would not end it.
  while (!state_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return bound;
}

void SampleService::stop() {
  if (!state_->server) return;
  // serving goes false first so waits inside handlers end early and the join below is not held up.
  state_->serving = false;
  state_->server->stop();
  if (state_->thread.joinable()) state_->thread.join();
  // The port stays readable after stop.
  state_->server.reset();
}

int SampleService::port() const { return state_->port; }
std::string SampleService::proxy_url() const {
  return "http://127.0.0.1:" + std::to_string(state_->port);
}
Faults& SampleService::faults() { return state_->faults; }
std::vector<ReceivedRequest> SampleService::received() const {
  std::lock_guard lock(state_->mutex);
  // Copied under the lock, so the caller gets a snapshot while requests keep arriving.
  return {state_->received.begin(), state_->received.end()};
}
void SampleService::clear_received() {
  std::lock_guard lock(state_->mutex);
  state_->received.clear();
  // Advancing first by the cleared count keeps numbering continuous. Transfers still open then
  // hold numbers below first, and photo_transfer_ended ignores them.
  state_->first_photo_transfer += static_cast<long long>(state_->photo_transfers.size());
  state_->photo_transfers.clear();
  // The peak restarts from the transfers still in flight rather than from zero.
  state_->most_photo_transfers = state_->open_photo_transfers;
}
std::vector<PhotoTransfer> SampleService::photo_transfers() const {
  std::lock_guard lock(state_->mutex);
  return {state_->photo_transfers.begin(), state_->photo_transfers.end()};
}
int SampleService::most_photo_transfers_at_once() const {
  std::lock_guard lock(state_->mutex);
  return state_->most_photo_transfers;
}
const Fixture& SampleService::fixture() const { return state_->fixture; }
const Hosts& SampleService::hosts() const { return state_->hosts; }

}  // namespace tamberlo::sample
