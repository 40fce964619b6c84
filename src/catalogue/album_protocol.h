// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/service_hosts.h"
#include "http/request_forms.h"
#include "text/text.h"

// How the album service is spoken to: every address it is asked at (on the hosts the front end
// hands in) and how its answers are read. Texts are GBK.
namespace tamberlo {

class TransferGate;
class HttpClient;
struct HttpRequest;

// The agent and language the service is used to from its own pages' requests; each request
// names its own address as its Referer.
HeaderDefaults service_header_defaults();

// The owner account taken from what the user typed (blanks at both ends removed first).
// `accepted` is false when the input has none of the accepted forms.
struct OwnerAccount {
  bool accepted = false;
  Text account;
};
OwnerAccount owner_account_from_input(const ServiceHosts& hosts, std::string_view album_input);

Text service_home_page(const ServiceHosts& hosts);  // "http://" web host "/"
Text owner_home_page(const ServiceHosts& hosts, std::string_view account);  // ... "/#m=0&p=1"
Text album_page_address(const ServiceHosts& hosts, std::string_view account,
                        std::string_view album_id);
// getAlbumData, catalogue form and download form
Text album_data_call_catalogue(const ServiceHosts& hosts, std::string_view album_id);
Text album_data_call_download(const ServiceHosts& hosts, std::string_view album_id);

// The home page names the album-list address as "albumUrl : '…'".
Text album_list_address(std::string_view home_page_text);

// The album-list pattern with its nine capture groups.
const Text& album_list_pattern();

// The album list script and the album data document are each one array the service closes with
// "]" (and ";"): without it the answer broke off before its end, and what follows the last
// entry read was lost.
bool ends_as_whole_script(std::string_view script);

// The fields the album list's pattern reads from one album's entry, as the service wrote them.
struct ListedAlbumFields {
  Text id;            // group 1
  Text name;          // group 2
  Text count;         // group 4
  Text cover_path;    // group 7 (lurl)
  Text data_address;  // group 9 (purl): empty while the service withholds the album
};
// The fields of every entry the pattern reads, in order. `unreadable` receives how many entries
// of the list (each begins "{id:") nothing could be read from.
std::vector<ListedAlbumFields> read_listed_album_fields(std::string_view album_list_text,
                                                        int* unreadable = nullptr);
// The album list of an owner without albums: a script whose array holds nothing ("[ ]"), which
// tells it apart from an answer that is no album list at all.
bool is_empty_album_list(std::string_view album_list_text);

// The album-data address out of the remote call's callback wrapper; empty when the answer
// lacks the wrapper (the service withholds the album).
Text data_address_from_catalogue_answer(std::string_view answer);
Text data_address_from_download_answer(std::string_view answer);

// The answer that stands in for album data when the service sends a GIF instead; the download
// form of the remote call then names where the data really is.
inline constexpr std::string_view kPlaceholderAnswer = "GIF89a?";
Text album_data_document_address(std::string_view data_address);  // "http://" data address

// The photo entries of album data: every value between "ourl:'" and "',", trimmed, in order. A
// blank entry is kept as an empty one (a photo without its address), so the photos after it are
// not lost without a word.
std::vector<Text> photo_entries(std::string_view album_data);

// What the album data tells of a photo besides its address: its description ("desc:'…'") and
// its size in pixels ("w:", "h:"), each taken from the photo's own part of the data (from its
// "ourl:'" to the next), as the service writes them.
struct PhotoFacts {
  Text description;  // GBK, as written; empty when none
  int width = 0;     // 0 when not given
  int height = 0;
};
// One per photo entry, in the order of photo_entries.
std::vector<PhotoFacts> photo_facts(std::string_view album_data);

// The status with which an image host says it lacks a picture: the picture is then asked for
// once on the alternate host.
inline constexpr int kAskAlternateHostStatus = 404;

// The first cover address; empty when the path could lead the request to another host.
Text cover_address(const ServiceHosts& hosts, std::string_view cover_path);
// After kAskAlternateHostStatus.
Text alternate_cover_address(const ServiceHosts& hosts, std::string_view cover_address);
Text photo_path(std::string_view photo_entry);  // the entry without its first byte
Text photo_address(const ServiceHosts& hosts, std::string_view photo_path);  // primary image host
// After kAskAlternateHostStatus.
Text alternate_photo_address(const ServiceHosts& hosts, std::string_view photo_path);
// The photo path an address on either image host was made of (as a backup records where a
// photo came from); empty for any other address.
Text photo_path_of_address(const ServiceHosts& hosts, std::string_view address);

// A photo path the image hosts can be asked for: it starts with "/" and holds no "@", "\\" or
// control characters, so that joined to a host it can never name another host. Album data
// comes from the service, and the photo requests carry the user's login cookies.
bool is_safe_photo_path(std::string_view photo_path);
// Whether a request to the address goes to this host and no other.
bool address_on_host(const Text& address, std::string_view host);
// A safe photo path whose address on the primary and on the alternate image host goes to that
// host and no other: only such a photo is asked for, with the user's login cookies.
bool photo_stays_on_image_hosts(const ServiceHosts& hosts, std::string_view photo_path);

// A page, album list or album data: these stay small, so their answers get the page limit, and
// they carry the user's cookies to the service's own hosts only.
void shape_as_page_request(HttpRequest& request, const HttpClient& client);

}  // namespace tamberlo
