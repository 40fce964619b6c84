// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sample-service/faults.h"

// A stand-in for the album service, the image hosts and the maker's update page, served on
// 127.0.0.1 and used as the HTTP proxy of the program under test: every request names the host
// it is meant for, and the service answers as that host would.
namespace tamberlo::sample {

struct Photo {
  std::string path;    // the photo path, e.g. "/photo/ab/1.jpg"; empty: one is made up
  int size_bytes = 0;  // 0: a small default picture
  // The album data's entry for the photo, verbatim, when a hostile service is played (e.g.
  // "2@127.0.0.1:9/x.jpg"); empty: a digit and the path, as the service writes it.
  std::string entry;
  // Which of the album's base pictures it shows; 0: the one of its place in the album. Kept
  // when a photo before it is deleted, so a photo keeps its bytes.
  int picture = 0;
};

struct Album {
  std::string id;         // decimal digits
  std::string name_utf8;  // answered in GBK
  std::vector<Photo> photos;
  int listed_count = -1;  // the count the album list gives; -1: photos.size()
  enum class Access { open, login, password } access = Access::open;
  std::string password;      // for Access::password
  bool placeholder = false;  // album data answered with the "GIF89a?" placeholder image
};

struct Owner {
  std::string account;
  std::vector<Album> albums;
};

struct Fixture {
  std::vector<Owner> owners;
  std::string newest_version = TAMBERLO_VERSION;  // what the maker's update page announces
  std::string login_password = "demo";  // the login page takes any user name with this password

  static Fixture demo();
  // Throws std::runtime_error naming what is wrong (and where) when the text is not a fixture.
  static Fixture from_json(const std::string& json_text);
  // An owner "bench" with one album "bench" of `photo_count` photos of `photo_size` bytes each.
  static Fixture bench(int photo_count, int photo_size);
  // An owner "many" with `album_count` open albums "相册1", "相册2", … of three photos each.
  static Fixture large_owner(int album_count);
};

// What the owner changed since a backup, applied to a fixture before the service starts (the
// command line's --add-photo, --delete-photo and --rename-album): a second run of the program
// then meets the albums as a user's next backup would.
struct OwnerChanges {
  // Album ids: a photo more at the end of each, with the listed count one higher.
  std::vector<std::string> photo_added_to = {};
  // Album id and the photo's number (from 1): the photo is gone from the album data, the listed
  // count one lower; the photos after it keep their paths and bytes.
  std::vector<std::pair<std::string, int>> photo_deleted = {};
  // Album id and its new name.
  std::vector<std::pair<std::string, std::string>> renamed = {};
};
// Throws std::runtime_error naming an album or photo the fixture does not have.
void apply_owner_changes(Fixture& fixture, const OwnerChanges& changes);

// The host names the service answers as. Album-list scripts and album-data documents live on
// `script`; the maker's update page is answered on any host, `update` is only the one it names.
struct Hosts {
  std::string web = "photo.163.com";
  std::string script = "s1.ph.126.net";
  std::string cover = "img.ph.126.net";
  std::string alternate_cover = "img.bimg.126.net";
  std::string primary_image = "img.ph.126.net";
  std::string alternate_image = "img1.ph.126.net";
  std::string update = "www.tamberlo.example";
};

struct ServiceOptions {
  Hosts hosts;
  // received() keeps this many of the newest requests, so a service left running for long
  // (demo mode, benchmarks) does not grow without end.
  std::size_t keep_received = 100000;
};

struct ReceivedRequest {
  std::string method;
  std::string target;  // as on the request line, absolute form included
  std::string host;    // from the absolute target, else the Host header; without port
  std::string path;    // without query, not decoded
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;
  std::chrono::steady_clock::time_point arrived{};  // when the service took the request in
  // The first header of that name (any case), or "".
  std::string header(std::string_view name) const;
};

// One photo as the image hosts served it: from the moment its request had arrived (before any
// answer delay) until the last byte of the answer was written, or the connection gave up.
struct PhotoTransfer {
  std::string host;
  std::string path;  // as requested, leading slashes folded into one
  std::chrono::steady_clock::time_point began;
  std::chrono::steady_clock::time_point ended;
};

class SampleService final {
 public:
  explicit SampleService(Fixture fixture = Fixture::demo(), ServiceOptions options = {});
  ~SampleService();  // stops
  SampleService(const SampleService&) = delete;
  SampleService& operator=(const SampleService&) = delete;

  // Binds 127.0.0.1 (0: a free port), serves on background threads, returns the port; throws
  // std::runtime_error when the port cannot be bound.
  int start(int port = 0);
  void stop();
  int port() const;
  std::string proxy_url() const;  // "http://127.0.0.1:PORT"
  Faults& faults();
  std::vector<ReceivedRequest> received() const;  // every request, in arrival order
  // Also forgets the photo transfers and their most at once.
  void clear_received();
  // Photo requests the image hosts answered (or gave up on), in the order they arrived; the
  // newest ServiceOptions::keep_received.
  std::vector<PhotoTransfer> photo_transfers() const;
  // The most photo answers that were in progress at the same time.
  int most_photo_transfers_at_once() const;
  const Fixture& fixture() const;
  const Hosts& hosts() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tamberlo::sample
