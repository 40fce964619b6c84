// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <memory>
#include <string>

#include "sample-service/pictures.h"
#include "sample-service/routes.h"

namespace tamberlo::sample {
namespace {

// The piece size used when photo_chunk_bytes is not positive.
constexpr std::size_t kSlowChunk = 4096;
constexpr std::size_t kNewCookieValueBytes = 16;

// A 404 status with a small HTML page. It is used for known hosts as well as for paths that are
// not found.
void not_found(httplib::Response& res) {
  res.status = 404;
  res.set_content("<html><body><h1>404 Not Found</h1></body></html>\n", "text/html");
}

// The ways a hostile or broken image host answers instead of a photo; false when none is on.
bool send_hostile_answer(State& state, const std::string& body, httplib::Response& res) {
  // The faults are checked in a fixed order, and the first that is on decides the answer. The
  // first three are read as plain switches, while photo_cuts_unsized goes through State::take_one.
  Faults& faults = state.faults;
  if (faults.photo_redirect_away) {
    res.status = 302;
    res.set_header("Location", "http://elsewhere.example/_test/cookies");
    return true;
  }
  if (faults.photo_as_html) {
    res.set_content("<html><head><title>Service busy</title></head><body>Please come back "
                    "later.</body></html>\n",
                    "text/html");
    return true;
  }
  if (faults.photo_endless) {
    // It starts as a JPEG does, so only its length gives it away.
    res.set_chunked_content_provider(
        "image/jpeg", [&state](std::size_t offset, httplib::DataSink& sink) {
          // Both pieces are 64 KiB, built once and shared by every endless answer. Only the first
          // piece carries the four leading bytes.
          static const std::string start =
              std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64 * 1024 - 4, 'x');
          static const std::string block(64 * 1024, 'x');
          const std::string& next = offset == 0 ? start : block;
          // The stream ends only when the service stops serving or a write to the client fails.
          return state.serving && sink.write(next.data(), next.size());
        });
    return true;
  }
  if (State::take_one(faults.photo_cuts_unsized)) {
    // Chunks without a length: the answer ends cleanly after half the picture.
    auto half = std::make_shared<std::string>(body.substr(0, body.size() / 2));
    res.set_chunked_content_provider("image/jpeg", [half](std::size_t, httplib::DataSink& sink) {
      const bool written = sink.write(half->data(), half->size());
      // done() closes the chunked stream normally, so the answer ends without an error, just
      // short.
      sink.done();
      return written;
    });
    return true;
  }
  return false;
}

// Cookies of names never used before ("pile1", "pile2", ...), so a client that keeps every
// cookie it is given keeps more with each photo.
void add_new_cookies(State& state, httplib::Response& res) {
  // new_cookies_set counts across all answers, so names never repeat. For example, two photos with
  // a count of 2 set pile1 to pile4.
  const int count = state.faults.photo_new_cookies;
  for (int nth = 0; nth < count; ++nth) {
    const long long number = ++state.new_cookies_set;
    const std::string value(kNewCookieValueBytes, 'v');
    add_cookie(state, res, "pile" + std::to_string(number) + "=" + value + "; Path=/", nth);
  }
}

// Sends the picture in small pieces with a pause between them, or breaks off halfway.
void send_picture(State& state, std::string body, httplib::Response& res) {
  // A hostile answer replaces the whole response, including the drop and delay handling below.
  if (send_hostile_answer(state, body, res)) return;
  // Whether to drop is decided once per photo, before the provider runs.
  const bool drop = State::take_one(state.faults.photo_drops);
  const int delay = state.faults.photo_chunk_delay_ms;
  const std::size_t chunk = state.faults.photo_chunk_bytes > 0
                                ? static_cast<std::size_t>(state.faults.photo_chunk_bytes)
                                : kSlowChunk;
  // With neither a drop nor a delay, the whole body goes out at once.
  if (!drop && delay <= 0) {
    res.set_content(std::move(body), "image/jpeg");
    return;
  }
  // The body is shared because the provider is called again for each piece.
  auto shared = std::make_shared<std::string>(std::move(body));
  const std::size_t length = shared->size();
  res.set_content_provider(
      length, "image/jpeg",
      [&state, shared, drop, delay, chunk](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        // The full length is declared, so returning false here cuts the answer off short of it.
        // For a 10000-byte body with no delay, the first call writes bytes 0 to 5000, and the call
        // at offset 5000 stops.
        if (drop && offset >= shared->size() / 2) return false;
        // The pause comes before each piece except the first. Sleeping in steps of at most 20 ms
        // means a stop is noticed within about 20 ms.
        if (delay > 0 && offset > 0) {
          auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
          while (state.serving && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(delay, 20)));
          }
          if (!state.serving) return false;
        }
        // With a delay, each piece is `chunk` bytes long; without one, each piece is half the
        // body.
        std::size_t end =
            std::min(shared->size(), offset + (delay > 0 ? chunk : shared->size() / 2));
        // With both a drop and a delay, no piece reaches past the halfway point.
        if (drop) end = std::min(end, shared->size() / 2);
        return sink.write(shared->data() + offset, end - offset);
      });
}

}  // namespace

// Returns false only when the host is none of the cover or image hosts, so other routes can
// answer. Every known host always gets an answer here, which is 404 for an unknown path.
bool answer_image(State& state, const RequestHead& head, httplib::Response& res) {
  const Hosts& hosts = state.hosts;
  const std::string& host = head.host;
  const bool cover_host = host == hosts.cover || host == hosts.alternate_cover;
  const bool image_host = host == hosts.primary_image || host == hosts.alternate_image;
  if (!cover_host && !image_host) return false;
  const std::string path = normal_path(head.path);

  if (cover_host) {
    if (auto found = state.covers_by_path.find(path); found != state.covers_by_path.end()) {
      // cover_404 affects only hosts.cover, and not when it is also the alternate cover, so the
      // alternate cover host keeps serving.
      if (state.faults.cover_404 && host == hosts.cover && host != hosts.alternate_cover) {
        not_found(res);
      } else {
        // A cover is the album's picture 0 with a size of 0. It is labelled with the host and
        // path.
        send_picture(state,
                     labelled_jpeg(state.picture(found->second.album->id, 0), host + path, 0), res);
      }
      return true;
    }
  }
  if (image_host) {
    if (auto found = state.photos_by_path.find(path); found != state.photos_by_path.end()) {
      // Each kind of image host has its own 404 switch, and every image host other than the
      // primary counts as alternate.
      const bool primary = host == hosts.primary_image;
      if ((primary && state.faults.primary_image_404) ||
          (!primary && state.faults.alternate_image_404)) {
        not_found(res);
        return true;
      }
      // New cookies go with every found photo, including hostile answers, but not with 404s.
      add_new_cookies(state, res);
      const PhotoPlace& place = found->second;
      // place.number is 1-based.
      const Photo& photo = place.album->photos[static_cast<std::size_t>(place.number - 1)];
      send_picture(state,
                   labelled_jpeg(state.picture(place.album->id,
                                               photo.picture > 0 ? photo.picture : place.number),
                                 host + path,
                                 static_cast<std::size_t>(photo.size_bytes)),
                   res);
      return true;
    }
  }
  // The host is known but the path is not, so the answer is a 404 and still counts as answered.
  not_found(res);
  return true;
}

}  // namespace tamberlo::sample
