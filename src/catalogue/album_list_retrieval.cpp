#include "catalogue/album_list_retrieval.h"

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
constexpr milliseconds kAlbumPause{100};

bool cancelled(const TransferGate* gate) { return gate != nullptr && gate->cancelled(); }

class Retrieval final {
 public:
  Retrieval(const AlbumListRequest& request, AlbumListObserver& observer, Pacing& pacing,
            TransferGate* gate)
      : request_(request), observer_(observer), pacing_(pacing), gate_(gate) {}

  AlbumListResult run() {
    const Text input = trim_text(request_.owner_input);
    const OwnerAccount owner = owner_account_from_input(input);
    if (!owner.accepted) {
      result_.outcome = AlbumListOutcome::bad_input;
      result_.message = catalogue_log::bad_input(input);
      observer_.log(catalogue_log::retrieval_total(0));
      return result_;
    }
    result_.owner_account = owner.account;

    const Text home_page = fetch_owner_home_page(owner.account, gate_);
    if (!pacing_.wait(kHomePagePause) || cancelled(gate_)) return cancel();

    // A home page without the marker names no list: asking for an empty address could only fail.
    const Text list_address = album_list_address(home_page);
    const Text album_list = list_address.empty() ? Text() : fetch_album_list(list_address, gate_);
    const std::vector<AlbumRecord> records = read_album_records(album_list);
    const int total = static_cast<int>(records.size());
    for (int index = 0; index < total; ++index) {
      if (!add_album(records[static_cast<std::size_t>(index)], index + 1, total)) return cancel();
    }
    observer_.log(catalogue_log::retrieval_total(total));
    return result_;
  }

 private:
  // False when the work was cancelled on the way.
  bool add_album(const AlbumRecord& record, int serial, int total) {
    observer_.log(catalogue_log::album_line(record.name, record.count));

    AlbumEntry entry;
    entry.serial = serial;
    entry.name = record.name;
    entry.listed_count = record.count;
    entry.id = record.id;
    entry.data_address = record.data_address;
    // On the user's own list an album the list withholds may still be granted by the remote
    // call once the browser has opened the album's page.
    if (entry.data_address.empty() && request_.own_albums) {
      observer_.album_page_opened(album_page_address(result_.owner_account, record.id));
      if (!pacing_.wait(kAlbumPagePause)) return false;
      entry.data_address = fetch_granted_data_address(record.id, gate_);
      observer_.log(catalogue_log::granted_address_line(entry.data_address));
    }
    entry.access = entry.data_address.empty() ? AlbumAccess::needs_access : AlbumAccess::granted;
    if (!pacing_.wait(kAlbumPause)) return false;
    if (request_.with_covers) entry.cover = fetch_cover(cover_address(record.cover_path), gate_);
    if (cancelled(gate_)) return false;

    result_.albums.push_back(entry);
    observer_.album_listed(result_.albums.back(), total);
    return true;
  }

  AlbumListResult cancel() {
    result_.outcome = AlbumListOutcome::cancelled;
    return result_;
  }

  const AlbumListRequest& request_;
  AlbumListObserver& observer_;
  Pacing& pacing_;
  TransferGate* gate_;
  AlbumListResult result_;
};

}  // namespace

AlbumListResult retrieve_album_list(const AlbumListRequest& request, AlbumListObserver& observer,
                                    Pacing& pacing, TransferGate* gate) {
  return Retrieval(request, observer, pacing, gate).run();
}

}  // namespace tamberlo
