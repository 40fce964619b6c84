// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "text/text.h"

// The covers of one album list, fetched behind it: in row order, but the rows the user looks at
// first. One request at a time, each at least kCoverPause after the end of the one before, so
// the image host never sees two cover requests closer than that. Covers already in the cache cost
// no request and no pause.
namespace tamberlo {

class CoverCache;
class HttpClient;
class Pacing;
struct ServiceHosts;
class TransferGate;

// One cover request at a time for the whole window: a new list's first cover waits until the
// old list's last one has ended (a cancelled one is broken off at once) and its pause has passed.
class CoverRequestTurns final {
 public:
  // Runs `request` once the previous one has ended at least `pause` ago; false, with nothing
  // run, when the pacing tells that the work was cancelled meanwhile.
  bool take_turn(Pacing& pacing, std::chrono::milliseconds pause,
                 const std::function<void()>& request);

 private:
  std::mutex turn_;
  std::optional<std::chrono::steady_clock::time_point> last_ended_;
};

class CoverQueue final {
 public:
  static constexpr std::chrono::milliseconds kCoverPause{100};

  // Called on the worker for each cover that could be had: its row and its thumbnail.
  using Delivery = std::function<void(int row, const QByteArray& thumbnail)>;

  // One address per row (empty: the row has no cover); the cache may be null. Queues that
  // share their turns never ask at the same time, nor closer than the pause.
  CoverQueue(std::vector<Text> cover_addresses, std::shared_ptr<CoverCache> cache,
             std::shared_ptr<CoverRequestTurns> turns = std::make_shared<CoverRequestTurns>());

  // Any thread: these rows are in view and come next, top first; the rows named at the last
  // call go before those of earlier calls.
  void put_in_front(int first_row, int last_row);

  // On a worker: every cover in turn, until each row has had its turn or the pacing or the gate
  // tell that the work was cancelled.
  void run(HttpClient& http, const ServiceHosts& hosts, Pacing& pacing, TransferGate* gate,
           const Delivery& deliver);

 private:
  std::optional<std::size_t> take_next();

  const std::vector<Text> addresses_;
  const std::shared_ptr<CoverCache> cache_;
  const std::shared_ptr<CoverRequestTurns> turns_;
  std::mutex mutex_;
  std::vector<bool> taken_;
  std::deque<std::size_t> in_view_;
  std::size_t next_in_order_ = 0;
};

}  // namespace tamberlo
