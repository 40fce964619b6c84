// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/access_permission.h"

#include "catalogue/album_protocol.h"
#include "catalogue/catalogue_log.h"
#include "catalogue/catalogue_requests.h"
#include "http/transfer_outcome.h"

namespace tamberlo {

Text album_id_in_page_address(std::string_view address) {
  // Takes the text after "aid=" up to the next "&": "…&aid=42&p=1" gives "42".
  return text_between(address, "aid=", "&");
}

AccessAnswer request_album_access(HttpClient& http, const ServiceHosts& hosts,
                                  std::string_view album_id, TransferGate* gate) {
  // An empty id fails at once, before any request is made.
  if (album_id.empty()) return {{}, catalogue_log::no_album_named()};
  const PageAnswer answer = fetch_album_data_call(http, hosts, album_id, gate);
  // Status 0 means no HTTP answer came, so the transport error's text is the reason; any other
  // non-OK status is reported by its code.
  if (answer.status == 0) return {{}, catalogue_log::no_answer(failure_text(answer.error))};
  if (!answer.answered_ok()) return {{}, catalogue_log::status_reason(answer.status)};
  // The service answers a withheld album with a remote exception instead of the callback.
  Text data_address = data_address_from_catalogue_answer(answer.text);
  // An OK answer that yields no data address means the album is still withheld.
  if (data_address.empty()) return {{}, catalogue_log::access_still_withheld()};
  return {std::move(data_address), {}};
}

}  // namespace tamberlo
