// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/covers/cover_queue.h"

#include <algorithm>

#include "catalogue/catalogue_requests.h"
#include "catalogue/pacing.h"
#include "http/transfer_gate.h"
#include "shell/covers/cover_cache.h"
#include "shell/covers/cover_picture.h"

namespace tamberlo {

// The turn_ lock is held across the pause and the request, so queues sharing these turns send one
// request at a time, each starting at least pause after the previous one ended.
bool CoverRequestTurns::take_turn(Pacing& pacing, std::chrono::milliseconds pause,
                                  const std::function<void()>& request) {
  using std::chrono::ceil;
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  std::lock_guard turn(turn_);
  // The first turn has no earlier end time and does not wait.
  if (last_ended_) {
    const auto since = steady_clock::now() - *last_ended_;
    // With a 500 ms pause and 200 ms passed it waits 300 ms; ceil rounds up so the wait never
    // falls short. If the wait fails, no request is made and last_ended_ is unchanged.
    if (since < pause && !pacing.wait(ceil<milliseconds>(pause - since))) return false;
  }
  request();
  // Taken after the request returns, so the pause counts from its end.
  last_ended_ = steady_clock::now();
  return true;
}

CoverQueue::CoverQueue(std::vector<Text> cover_addresses, std::shared_ptr<CoverCache> cache,
                       std::shared_ptr<CoverRequestTurns> turns)
    : addresses_(std::move(cover_addresses)),
      cache_(std::move(cache)),
      turns_(std::move(turns)),
      taken_(addresses_.size(), false) {}

void CoverQueue::put_in_front(int first_row, int last_row) {
  // With no addresses last_index would be −1 and clamp would be given an empty range.
  if (addresses_.empty()) return;
  const int last_index = static_cast<int>(addresses_.size()) - 1;
  // With 10 addresses, (8, 20) becomes 8..9 and (−3, 2) becomes 0..2; a last row below the first
  // becomes the first.
  first_row = std::clamp(first_row, 0, last_index);
  last_row = std::clamp(last_row, first_row, last_index);
  std::lock_guard lock(mutex_);
  // Replaces the earlier view; rows already taken are left out.
  in_view_.clear();
  for (int row = first_row; row <= last_row; ++row) {
    if (!taken_[static_cast<std::size_t>(row)]) in_view_.push_back(static_cast<std::size_t>(row));
  }
}

std::optional<std::size_t> CoverQueue::take_next() {
  std::lock_guard lock(mutex_);
  // Rows in view go first; the taken flag is checked again because the in-order path may have
  // taken a row since it was queued.
  while (!in_view_.empty()) {
    const std::size_t row = in_view_.front();
    in_view_.pop_front();
    if (!taken_[row]) {
      taken_[row] = true;
      return row;
    }
  }
  while (next_in_order_ < taken_.size() && taken_[next_in_order_]) ++next_in_order_;
  // No row left ends run's loop.
  if (next_in_order_ == taken_.size()) return std::nullopt;
  taken_[next_in_order_] = true;
  return next_in_order_;
}

void CoverQueue::run(HttpClient& http, const ServiceHosts& hosts, Pacing& pacing,
                     TransferGate* gate, const Delivery& deliver) {
  // With no gate the run is never cancelled.
  const auto cancelled = [gate] { return gate != nullptr && gate->cancelled(); };
  while (const std::optional<std::size_t> row = take_next()) {
    // The row just taken is dropped when cancelled; nothing more is fetched.
    if (cancelled()) return;
    const Text& address = addresses_[*row];
    // A row with no address is taken but gets no cover.
    if (address.empty()) continue;
    if (cache_) {
      // A cover found in the cache is delivered without taking a turn or sending a request.
      if (std::optional<QByteArray> kept = cache_->find(address)) {
        deliver(static_cast<int>(*row), *kept);
        continue;
      }
    }
    Bytes picture;
    if (!turns_->take_turn(pacing, kCoverPause,
                           [&] { picture = fetch_cover(http, hosts, address, gate); })) {
      // A failed turn ends the run without a request.
      return;
    }
    // Checked again after the request, so a cover fetched while cancelling is neither kept nor
    // delivered.
    if (cancelled()) return;
    // A cover that is no picture leaves its row without one; it is asked for again next time.
    const QByteArray thumbnail = cover_thumbnail(picture);
    if (thumbnail.isEmpty()) continue;
    // The thumbnail is kept before it is delivered, so a later fetch finds it in the cache.
    if (cache_) cache_->keep(address, thumbnail);
    deliver(static_cast<int>(*row), thumbnail);
  }
}

}  // namespace tamberlo
