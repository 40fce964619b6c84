// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/tasks/update_check.h"

#include <utility>

#include "catalogue/catalogue_log.h"
#include "catalogue/catalogue_requests.h"
#include "catalogue/gbk_literal.h"
#include "http/http_client.h"
#include "text/encoding.h"
#include "text/text.h"

namespace tamberlo {

// Blocks on the request and always keeps the body as text, even for an error status. A success
// status leaves failure empty.
UpdatePage fetch_update_page(HttpClient& http, const ServiceHosts& hosts, TransferGate* gate) {
  HttpRequest request = update_page_request(hosts);
  request.gate = gate;
  request.body_limit = http.page_body_limit();
  HttpResult result = http.send(std::move(request));
  UpdatePage page;
  page.text = take_body_as_text(std::move(result.body));
  // Status 0 means no answer came at all, so the client's failure text is logged. Any other status
  // outside success gets a status reason instead.
  if (result.status == 0) {
    page.failure = catalogue_log::no_answer(failure_text(result.failure.error));
  } else if (!is_success(result.status)) {
    page.failure = catalogue_log::status_reason(result.status);
  }
  return page;
}

UpdateVerdict judge_update_page(const UpdatePage& page, const std::string& current_version,
                                const std::string& product_identifier) {
  UpdateVerdict verdict;
  // A page that came but carries no version is also reported as failed. Both kinds of failure
  // share the same leading words.
  if (page.failure.empty()) {
    verdict = judge_update_page(page.text, current_version, product_identifier);
    if (!verdict.newest.empty()) return verdict;
  }
  verdict.outcome = UpdateOutcome::failed;
  verdict.failure =
      gbk("检查更新失败：") + (page.failure.empty() ? gbk("更新页面上没有版本号") : page.failure);
  return verdict;
}

UpdateVerdict judge_update_page(const std::string& page, const std::string& current_version,
                                const std::string& product_identifier) {
  UpdateVerdict verdict;
  verdict.newest = text_between(page, "#" + product_identifier + "@@", "#" + product_identifier);
  // Equal texts are settled before any number is read, so "2.0" against "2.0" is up_to_date.
  if (verdict.newest == current_version) {
    verdict.outcome = UpdateOutcome::up_to_date;
    return verdict;
  }
  // Only the whole numbers count: 2.1 is no news to a 2.0 program.
  const double difference = static_cast<double>(leading_integer(verdict.newest)) -
                            static_cast<double>(leading_integer(current_version));
  // Example: newest "3.1" against current "2.5" gives 3 - 2 = 1, which is newer. "2.9" against
  // "2.0" gives 0, and an older newest gives a negative number; both are unchanged.
  verdict.outcome = difference > 0.0000001 ? UpdateOutcome::newer : UpdateOutcome::unchanged;
  return verdict;
}

}  // namespace tamberlo
