// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The help page's update check: the maker's update page carries the newest version between
// "#" + product identifier + "@@" and "#" + product identifier.
namespace tamberlo {

class HttpClient;
struct ServiceHosts;
class TransferGate;

enum class UpdateOutcome {
  up_to_date,  // the same version text
  newer,       // a larger whole version number
  unchanged,   // anything else: the result label keeps what it showed
  failed,      // no page, or no version on it: the check tells nothing
};

struct UpdateVerdict {
  std::string newest;  // GBK, empty when the page could not be read
  UpdateOutcome outcome = UpdateOutcome::unchanged;
  std::string failure;  // GBK, for failed: what the result label says
};

struct UpdatePage {
  std::string text;     // the body, without conversion
  std::string failure;  // GBK: why no page came (no answer, an error status); empty when one did
};

// Fetched with the browser's manner of request through the window's client. Blocks the calling
// thread (a worker); a cancelled gate breaks the request off.
UpdatePage fetch_update_page(HttpClient& http, const ServiceHosts& hosts,
                             TransferGate* gate = nullptr);
// The verdict on a page that came, or the failure of one that did not.
UpdateVerdict judge_update_page(const UpdatePage& page, const std::string& current_version,
                                const std::string& product_identifier);
UpdateVerdict judge_update_page(const std::string& page, const std::string& current_version,
                                const std::string& product_identifier);

}  // namespace tamberlo
