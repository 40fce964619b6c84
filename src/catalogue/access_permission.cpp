// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/access_permission.h"

#include "catalogue/catalogue_requests.h"

namespace tamberlo {

Text album_id_in_page_address(std::string_view address) {
  return text_between(address, "aid=", "&");
}

Text request_album_access(std::string_view album_id, TransferGate* gate) {
  if (album_id.empty()) return {};
  return fetch_granted_data_address(album_id, gate);
}

}  // namespace tamberlo
