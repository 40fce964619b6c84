// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/album_list_retrieval.h"

#include <algorithm>
#include <chrono>

#include "catalogue/album_protocol.h"
#include "catalogue/catalogue_log.h"
#include "catalogue/catalogue_requests.h"
#include "catalogue/pacing.h"
#include "http/transfer_gate.h"

namespace tamberlo {
namespace {

using std::chrono::milliseconds;

// The pauses the service's own pages keep between these requests.
constexpr milliseconds kHomePagePause{1000};
constexpr milliseconds kAlbumPagePause{100};
constexpr int kStatusNotFound = 404;

bool cancelled(const TransferGate* gate) { return gate != nullptr && gate->cancelled(); }

// An album name is shown on one line everywhere: a list row, every log line that names the
// album. A line break the service let into a name is replaced with "?" at once, as the front
// ends replace other control characters when they show them. GBK uses neither byte inside a
// character, and the folder name leaves "?" out as it did the break.
Text one_line(Text name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
  return name;
}

class Retrieval final {
 public:
  Retrieval(const AlbumListRequest& request, AlbumListObserver& observer, HttpClient& http,
            Pacing& pacing, TransferGate* gate)
      : request_(request), observer_(observer), http_(http), pacing_(pacing), gate_(gate) {}

  AlbumListResult run() {
    const Text input = trim_text(request_.owner_input);
    const OwnerAccount owner = owner_account_from_input(request_.hosts, input);
    // Nothing was asked: the log tells why, as for any list that could not be had, and
    // "0 albums" would be untrue.
    if (!owner.accepted) return fail(AlbumListOutcome::bad_input, catalogue_log::bad_input(input));
    result_.owner_account = owner.account;

    const PageAnswer home_page = fetch_owner_home_page(http_, request_.hosts, owner.account, gate_);
    if (!pacing_.wait(kHomePagePause) || cancelled(gate_)) return cancel();
    if (home_page.status == kStatusNotFound) {
      return fail(AlbumListOutcome::no_such_owner, catalogue_log::no_such_owner(owner.account));
    }
    if (!home_page.answered_ok()) return not_fetched(home_page);

    // A home page without the marker names no list: there is no such owner's album page.
    const Text list_address = album_list_address(home_page.text);
    if (list_address.empty()) {
      return fail(AlbumListOutcome::no_such_owner, catalogue_log::no_such_owner(owner.account));
    }
    const PageAnswer album_list = fetch_album_list(http_, list_address, gate_);
    if (cancelled(gate_)) return cancel();
    if (!album_list.answered_ok()) return not_fetched(album_list);
    const std::vector<ListedAlbumFields> records =
        read_listed_album_fields(album_list.text, &result_.unreadable_entries);
    if (records.empty() && !is_empty_album_list(album_list.text)) {
      return fail(AlbumListOutcome::not_a_list, catalogue_log::not_an_album_list());
    }
    list_albums(records);
    for (std::size_t at = 0; at < records.size(); ++at) {
      if (!log_album(records[at], result_.albums[at])) return cancel();
    }
    const int total = static_cast<int>(records.size());
    if (result_.unreadable_entries > 0) {
      observer_.log(catalogue_log::unreadable_album_entries(result_.unreadable_entries));
    }
    if (!ends_as_whole_script(album_list.text)) {
      result_.cut_short = true;
      observer_.log(catalogue_log::album_list_cut_short(total));
    }
    observer_.log(catalogue_log::retrieval_total(total));
    return result_;
  }

 private:
  // Nothing stands behind a row but the record it comes from: every row is there at once.
  void list_albums(const std::vector<ListedAlbumFields>& records) {
    result_.albums.reserve(records.size());
    for (const ListedAlbumFields& record : records) {
      AlbumEntry entry;
      entry.serial = static_cast<int>(result_.albums.size()) + 1;
      entry.name = one_line(record.name);
      entry.listed_count = record.count;
      entry.id = record.id;
      entry.data_address = record.data_address;
      entry.access = entry.data_address.empty() ? AlbumAccess::needs_access : AlbumAccess::granted;
      entry.cover_address = cover_address(request_.hosts, record.cover_path);
      result_.albums.push_back(std::move(entry));
    }
    observer_.albums_listed(result_.albums);
  }

  // The album's log line and, on the user's own list, the probe for a withheld album. False
  // when the work was cancelled on the way.
  bool log_album(const ListedAlbumFields& record, AlbumEntry& entry) {
    observer_.log(catalogue_log::album_line(entry.name, record.count));
    // On the user's own list an album the list withholds may still be granted by the remote
    // call once the browser has opened the album's page; that request keeps its pause.
    if (!entry.data_address.empty() || !request_.own_albums) return !cancelled(gate_);
    observer_.album_page_opened(
        album_page_address(request_.hosts, result_.owner_account, record.id));
    if (!pacing_.wait(kAlbumPagePause)) return false;
    entry.data_address = fetch_granted_data_address(http_, request_.hosts, record.id, gate_);
    if (cancelled(gate_)) return false;
    entry.access = entry.data_address.empty() ? AlbumAccess::needs_access : AlbumAccess::granted;
    observer_.log(catalogue_log::access_probe_line(entry.name, !entry.data_address.empty()));
    observer_.album_access_probed(entry);
    return true;
  }

  AlbumListResult not_fetched(const PageAnswer& answer) {
    const Text reason = answer.status == 0 ? catalogue_log::no_answer(failure_text(answer.error))
                                           : catalogue_log::status_reason(answer.status);
    return fail(AlbumListOutcome::not_fetched, catalogue_log::list_not_fetched(reason));
  }

  AlbumListResult fail(AlbumListOutcome outcome, const Text& message) {
    result_.outcome = outcome;
    result_.message = message;
    observer_.log(catalogue_log::retrieval_failed(message));
    return result_;
  }

  AlbumListResult cancel() {
    result_.outcome = AlbumListOutcome::cancelled;
    return result_;
  }

  const AlbumListRequest& request_;
  AlbumListObserver& observer_;
  HttpClient& http_;
  Pacing& pacing_;
  TransferGate* gate_;
  AlbumListResult result_;
};

}  // namespace

AlbumListResult retrieve_album_list(const AlbumListRequest& request, AlbumListObserver& observer,
                                    HttpClient& http, Pacing& pacing, TransferGate* gate) {
  return Retrieval(request, observer, http, pacing, gate).run();
}

}  // namespace tamberlo
