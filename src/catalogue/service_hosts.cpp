// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/service_hosts.h"

#include "http/http_client.h"

namespace tamberlo {

// Only the host varies with the ServiceHosts value; the scheme and path are fixed.
std::string update_page_address(const ServiceHosts& hosts) {
  return "http://" + hosts.maker_host + "/download/softzuixinv/index.html";
}

// The two service domains come first, then every configured host; nothing removes repeats, so the
// default image and cover host is listed twice.
std::vector<std::string> service_cookie_domains(const ServiceHosts& hosts) {
  return {"163.com",
          "126.net",
          hosts.web_host,
          hosts.cover_host,
          hosts.alternate_cover_host,
          hosts.image_host,
          hosts.alternate_image_host};
}

void admit_service_hosts(HttpClient& http, const ServiceHosts& hosts) {
  // Iterates the returned temporary by non-const reference so each string can be moved into the
  // client.
  for (std::string& domain : service_cookie_domains(hosts))
    http.add_cookie_domain(std::move(domain));
}

}  // namespace tamberlo
