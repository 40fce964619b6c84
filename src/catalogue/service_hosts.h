// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The album service's host names and the maker's addresses: the one place that holds them. Each
// front end holds a value (the defaults, or the hosts it was pointed at) and hands it down with
// the requests of its run.
namespace tamberlo {

class HttpClient;

struct ServiceHosts {
  std::string web_host = "photo.163.com";     // home pages, album pages, remote calls
  std::string cover_host = "img.ph.126.net";  // album covers
  std::string alternate_cover_host = "img.bimg.126.net";
  std::string image_host = "img.ph.126.net";  // photos
  std::string alternate_image_host = "img1.ph.126.net";

  // The maker's pages (the update page lives on maker_host: update_page_address).
  std::string maker_host = "www.tamberlo.example";
  std::string maker_home_page = "http://www.tamberlo.example/";
  std::string maker_support_page = "http://www.tamberlo.example/support.html";
};

// The page that names the newest version of the program, on the maker's host.
std::string update_page_address(const ServiceHosts& hosts);

// The domains whose hosts may receive the user's login cookies: the service's own, and every
// host it is reached at (hosts it was pointed at may receive the login like its own domains).
std::vector<std::string> service_cookie_domains(const ServiceHosts& hosts);
// Adds service_cookie_domains to the cookie domains of the client a front end sends through.
void admit_service_hosts(HttpClient& http, const ServiceHosts& hosts);

}  // namespace tamberlo
