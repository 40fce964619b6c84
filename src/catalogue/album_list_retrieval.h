// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "catalogue/album_entry.h"
#include "catalogue/service_hosts.h"
#include "text/text.h"

// Album list retrieval: from what the user typed to the owner's albums, asked at the pace of the
// service's own pages. The whole list is reported as soon as the album-list script is read;
// covers are left to the front end, which fetches them behind the list (cover_address).
namespace tamberlo {

class HttpClient;
class Pacing;
class TransferGate;

struct AlbumListRequest {
  Text owner_input;         // GBK, as typed (blanks at both ends are removed)
  bool own_albums = false;  // ask again for albums the list withholds (the user's own list)
  ServiceHosts hosts;       // where the service is asked
};

class AlbumListObserver {
 public:
  virtual ~AlbumListObserver() = default;
  // An operation-log text, "\r\n" included.
  virtual void log(const Text& text) = 0;
  // On the user's own list, the service grants a withheld album only once its page has been
  // opened in the browser: the front end opens this address there before the engine asks.
  virtual void album_page_opened(const Text& address) = 0;
  // Every album the list names, in its order, once the album-list script is read; albums the
  // list withholds are still to be asked for again on the user's own list.
  virtual void albums_listed(const std::vector<AlbumEntry>& albums) = 0;
  // On the user's own list: the service was asked again for a withheld album; `album.access`
  // tells whether it now grants it.
  virtual void album_access_probed(const AlbumEntry& album) = 0;
};

enum class AlbumListOutcome {
  listed,         // the albums the service named (possibly none: the owner has none)
  bad_input,      // the input has none of the accepted forms: nothing was asked
  not_fetched,    // the home page or the album list brought no answer, or an error status
  no_such_owner,  // the home page answers 404 or names no album list
  not_a_list,     // the album list answered with something that is no album list
  cancelled,      // stopped on the way
};

struct AlbumListResult {
  AlbumListOutcome outcome = AlbumListOutcome::listed;
  Text owner_account;  // worked out from the input (empty for bad_input)
  std::vector<AlbumEntry> albums;
  // For every outcome but listed and cancelled: what to tell the user (GBK).
  Text message;
  // The list broke off before its end: the albums read are here, the rest is lost (told).
  bool cut_short = false;
  // Entries of the list no album could be read from (told): those albums are not here.
  int unreadable_entries = 0;
  // Every album the service listed is here.
  bool whole() const { return !cut_short && unreadable_entries == 0; }
  bool failed() const {
    return outcome == AlbumListOutcome::not_fetched || outcome == AlbumListOutcome::no_such_owner ||
           outcome == AlbumListOutcome::not_a_list;
  }
};

// Owner account, home page, album-list script, then the whole list at once; each album's log
// line follows, with its access probe on the user's own list; the total is logged at the end.
// Only a request is preceded by a pause: an album without a probe costs no time. A list that could
// not be had is told apart from an owner without albums, and logged with its reason instead of a
// total. Stops without another report when pacing or the gate say the work was cancelled. Every
// request goes through `http`, every pause through `pacing`; the front end owns both.
AlbumListResult retrieve_album_list(const AlbumListRequest& request, AlbumListObserver& observer,
                                    HttpClient& http, Pacing& pacing, TransferGate* gate = nullptr);

}  // namespace tamberlo
