#include "http/http_settings.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "text/text.h"

namespace tamberlo {
namespace {

std::mutex settings_mutex;  // guards the settings that are not atomic
std::string proxy_setting;
TransferLimits limits_setting;
// The album service's own domains; the front ends add the hosts they were pointed at.
std::vector<std::string> cookie_domains_setting{"163.com", "126.net"};
std::atomic<std::size_t> body_limit_setting{kDefaultBodyLimit};
std::atomic<std::size_t> page_body_limit_setting{kDefaultPageBodyLimit};

}  // namespace

void set_default_proxy(std::string proxy_url) {
  std::lock_guard lock(settings_mutex);
  proxy_setting = std::move(proxy_url);
}

std::string default_proxy() {
  std::lock_guard lock(settings_mutex);
  return proxy_setting;
}

void set_body_limit(std::size_t bytes) { body_limit_setting.store(bytes); }
std::size_t body_limit() { return body_limit_setting.load(); }
void set_page_body_limit(std::size_t bytes) { page_body_limit_setting.store(bytes); }
std::size_t page_body_limit() { return page_body_limit_setting.load(); }

void set_transfer_limits(const TransferLimits& limits) {
  std::lock_guard lock(settings_mutex);
  limits_setting = limits;
}

TransferLimits transfer_limits() {
  std::lock_guard lock(settings_mutex);
  return limits_setting;
}

void set_cookie_domains(std::vector<std::string> domains) {
  for (std::string& domain : domains) domain = to_lower_ascii(domain);
  std::lock_guard lock(settings_mutex);
  cookie_domains_setting = std::move(domains);
}

void add_cookie_domain(std::string domain) {
  domain = to_lower_ascii(domain);
  std::lock_guard lock(settings_mutex);
  if (std::find(cookie_domains_setting.begin(), cookie_domains_setting.end(), domain) ==
      cookie_domains_setting.end()) {
    cookie_domains_setting.push_back(std::move(domain));
  }
}

std::vector<std::string> cookie_domains() {
  std::lock_guard lock(settings_mutex);
  return cookie_domains_setting;
}

bool host_in_cookie_domains(std::string_view host) {
  const std::string lower = to_lower_ascii(host);
  if (lower.empty()) return false;
  std::lock_guard lock(settings_mutex);
  return std::any_of(cookie_domains_setting.begin(), cookie_domains_setting.end(),
                     [&](const std::string& domain) {
                       if (domain.empty()) return false;
                       if (lower == domain) return true;
                       return lower.size() > domain.size() &&
                              lower.ends_with(domain) &&
                              lower[lower.size() - domain.size() - 1] == '.';
                     });
}

}  // namespace tamberlo
