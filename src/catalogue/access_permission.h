// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "text/text.h"

// Access to an album the service withholds: the user opens the album's page in the browser and
// gains access there (a password, a login); the service is then asked again for the album.
namespace tamberlo {

class TransferGate;

// The album's id named by an album page address ("…&aid=ID&…"), empty when none.
Text album_id_in_page_address(std::string_view address);

// Asks the service again for the album's data address; empty while it still withholds the
// album or the request fails. Blocks the calling thread until the service answers.
Text request_album_access(std::string_view album_id, TransferGate* gate = nullptr);

}  // namespace tamberlo
