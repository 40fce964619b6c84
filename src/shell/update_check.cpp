/*
 * Builds the maker's update page address, fetches that page on the calling thread through the
 * default client, and reads the newest version between the product identifier's markers. The fetch
 * hands back only the body text, with status and failure dropped. judge_update_page compares the
 * text it finds with the running program's version.
 */
#include "shell/update_check.h"

#include <utility>

#include "catalogue/service_hosts.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "text/encoding.h"
#include "text/text.h"

namespace tamberlo {

std::string update_page_address() {
  return "http://" + service_hosts().maker_host + "/download/softzuixinv/index.html";
}

std::string fetch_update_page(TransferGate* gate) {
  HttpClient& client = default_http_client();
  HttpRequest request = internet_get(update_page_address());
  request.gate = gate;
  request.body_limit = client.page_body_limit();
  // An unanswered or failed request still yields whatever body came back, so the caller cannot
  // tell a failure from an empty page.
  return take_body_as_text(client.send(std::move(request)).body);
}

UpdateVerdict judge_update_page(const std::string& page, const std::string& current_version,
                                const std::string& product_identifier) {
  UpdateVerdict verdict;
  verdict.newest = text_between(page, "#" + product_identifier + "@@", "#" + product_identifier);
  if (verdict.newest == current_version) {
    verdict.outcome = UpdateOutcome::up_to_date;
    return verdict;
  }
  // Only the whole numbers count: 2.1 is no news to a 2.0 program.
  const double difference = static_cast<double>(leading_integer(verdict.newest)) -
                            static_cast<double>(leading_integer(current_version));
  // Example: "3.0" against "2.4" gives 1, which is newer. "2.7" against "2.0" gives 0, which is
  // unchanged.
  verdict.outcome = difference > 0.0000001 ? UpdateOutcome::newer : UpdateOutcome::unchanged;
  return verdict;
}

}  // namespace tamberlo
