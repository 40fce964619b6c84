// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "catalogue/service_hosts.h"
#include "text/text.h"

// Access to an album the service withholds: the user opens the album's page in the browser and
// gains access there (a password, a login); the service is then asked again for the album.
namespace tamberlo {

class HttpClient;
class TransferGate;

// The album's id named by an album page address ("…&aid=ID&…"), empty when none.
Text album_id_in_page_address(std::string_view address);

// What the service answered when asked again for a withheld album.
struct AccessAnswer {
  Text data_address;  // the album's data address; empty while the album stays closed
  Text reason;        // why it stays closed, as the log and messages give it; empty when granted
  bool granted() const { return !data_address.empty(); }
};

// Asks the service again for the album's data address, through the front end's client. Blocks
// the calling thread until the service answers.
AccessAnswer request_album_access(HttpClient& http, const ServiceHosts& hosts,
                                  std::string_view album_id, TransferGate* gate = nullptr);

}  // namespace tamberlo
