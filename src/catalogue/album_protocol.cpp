// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/album_protocol.h"

#include <algorithm>

#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/url.h"
#include "text/encoding.h"
#include "text/regex_matcher.h"

namespace tamberlo {
namespace {

Text web_root(const ServiceHosts& hosts) { return "http://" + hosts.web_host + "/"; }

// The remote call's answer wraps the granted address in a callback; the id "530377" echoes the
// batchId we always send.
constexpr std::string_view kCatalogueWrapperStart =
    "dwr.engine._remoteHandleCallback('530377','0',\"";
constexpr std::string_view kDownloadWrapperStart = "'530377','0',\"";
constexpr std::string_view kWrapperEnd = "\");";

}  // namespace

HeaderDefaults service_header_defaults() {
  return {"Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)", "zh-cn", true};
}

OwnerAccount owner_account_from_input(const ServiceHosts& hosts, std::string_view album_input) {
  const Text input = trim_text(album_input);
  const std::string& web_host = hosts.web_host;

  // http://account.<web host>/...: without the scheme the start marker is missing and the
  // account comes out empty, which is how the service's own links never look.
  const Text sub_domain_end = "." + web_host;
  if (contains_text(input, sub_domain_end)) {
    return {true, text_between(input, "http://", sub_domain_end)};
  }

  // http://<web host>/account/...: an account at the very end has no closing "/", so the host
  // part is taken away instead.
  if (contains_text(input, "http://" + web_host)) {
    const Text host_root = web_root(hosts);
    Text account = text_between(input, host_root, "/");
    if (account.empty()) account = replace_text(input, host_root, "");
    return {true, std::move(account)};
  }
  return {false, {}};
}

Text service_home_page(const ServiceHosts& hosts) { return web_root(hosts); }

Text owner_home_page(const ServiceHosts& hosts, std::string_view account) {
  return web_root(hosts) + Text(account) + "/#m=0&p=1";
}

Text album_page_address(const ServiceHosts& hosts, std::string_view account,
                        std::string_view album_id) {
  return web_root(hosts) + Text(account) + "/#m=1&aid=" + Text(album_id) + "&p=1";
}

namespace {

// The remote call getAlbumData as one of the service's own pages makes it: `page` is that
// page's path, `album_parameter` the album id's typed parameter and `middle` the fixed values
// between it and the last. They go out unchanged, escapes included, and the owner's account is
// no part of the call.
Text album_data_call(const ServiceHosts& hosts, std::string_view page,
                     std::string_view album_parameter, std::string_view middle) {
  return web_root(hosts) + "photo/" + Text(page) +
         "/dwr/call/plaincall/AlbumBean.getAlbumData.dwr?callCount=1"
         "&scriptSessionId=%24%7BscriptSessionId%7D187&c0-scriptName=AlbumBean"
         "&c0-methodName=getAlbumData&c0-id=0&c0-param0=" +
         Text(album_parameter) + Text(middle) + "&c0-param4=boolean%3Afalse&batchId=530377";
}

}  // namespace

Text album_data_call_catalogue(const ServiceHosts& hosts, std::string_view album_id) {
  return album_data_call(
      hosts, "qelvannu", "number%3A" + Text(album_id),
      "&c0-param1=string%3A&c0-param2=string%3Afromblog&c0-param3=string%3A24881696");
}

Text album_data_call_download(const ServiceHosts& hosts, std::string_view album_id) {
  return album_data_call(hosts, "mop4481", "string%3A" + Text(album_id),
                         "&c0-param1=string%3A&c0-param2=string%3A&c0-param3=number%3A24881696");
}

Text album_list_address(std::string_view home_page_text) {
  return text_between(home_page_text, "albumUrl : '", "'");
}

// The name may run over a line break: the service keeps what its user typed, and an album whose
// name held one would otherwise vanish from the list.
const Text& album_list_pattern() {
  static const Text pattern =
      "id:(.*?),name:'((?s:.*?))',s:(.*?),count:(.*?),t:(.*?)',lurl:'(.*?)\\/(.*?)',dmt:(.*?)"
      "purl:'(.*?)'";
  return pattern;
}

namespace {

// The same with every field on one line: a record read with it never reaches into another line.
constexpr std::string_view kOneLineRecordPattern =
    "id:(.*?),name:'(.*?)',s:(.*?),count:(.*?),t:(.*?)',lurl:'(.*?)\\/(.*?)',dmt:(.*?)"
    "purl:'(.*?)'";

// The entries that start in a text: "{", blanks, then "id:" (in any case), as every entry of
// the list begins.
int entry_starts(std::string_view text) {
  int starts = 0;
  for (std::size_t brace = text.find('{'); brace != std::string_view::npos;
       brace = text.find('{', brace + 1)) {
    const std::size_t field = text.find_first_not_of(" \t\r\n", brace + 1);
    if (field != std::string_view::npos && to_lower_ascii(text.substr(field, 3)) == "id:") {
      ++starts;
    }
  }
  return starts;
}

// A name holding the quote and the field that follow a name was read from an entry that lacks
// a later field: it ran on into the entries after it. (A quote inside a name comes escaped.)
bool ran_on(const Text& name) { return to_lower_ascii(name).find("',s:") != std::string::npos; }

// The records of the list, in order. A record that ran on is left out; when `read_again`, what
// it ran over is read once more with every field on one line (once only: the time stays linear
// in the list's length).
void read_records(std::string_view pattern, std::string_view text, bool read_again,
                  std::vector<ListedAlbumFields>& records) {
  RegexMatcher matcher;
  matcher.execute(pattern, text);
  const int count = matcher.match_count();
  for (int match = 1; match <= count; ++match) {
    ListedAlbumFields record{matcher.submatch_text(match, 1), matcher.submatch_text(match, 2),
                             matcher.submatch_text(match, 4), matcher.submatch_text(match, 7),
                             matcher.submatch_text(match, 9)};
    if (!ran_on(record.name)) {
      records.push_back(std::move(record));
    } else if (read_again) {
      // The entry it started in is unreadable (its "id:" is left out); those it ran over are
      // read again.
      read_records(kOneLineRecordPattern, matcher.match_text(match).substr(1), false, records);
    }
  }
}

}  // namespace

std::vector<ListedAlbumFields> read_listed_album_fields(std::string_view album_list_text,
                                                        int* unreadable) {
  std::vector<ListedAlbumFields> records;
  read_records(album_list_pattern(), album_list_text, true, records);
  if (unreadable != nullptr) {
    // Every entry starts with "{id:", and so may a name: what is left is an entry no record
    // came from.
    int left = entry_starts(album_list_text) - static_cast<int>(records.size());
    for (const ListedAlbumFields& record : records) left -= entry_starts(record.name);
    *unreadable = std::max(left, 0);
  }
  return records;
}

bool ends_as_whole_script(std::string_view script) {
  const auto last = script.find_last_not_of(" \t\r\n");
  if (last == std::string_view::npos) return false;
  script = script.substr(0, last + 1);
  if (script.ends_with(';')) script.remove_suffix(1);
  return script.ends_with(']');
}

bool is_empty_album_list(std::string_view album_list_text) {
  std::string packed;
  for (const char c : album_list_text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') packed += c;
  }
  return packed.find("=[]") != std::string::npos;
}

Text data_address_from_catalogue_answer(std::string_view answer) {
  return text_between(answer, kCatalogueWrapperStart, kWrapperEnd);
}

Text data_address_from_download_answer(std::string_view answer) {
  return text_between(answer, kDownloadWrapperStart, kWrapperEnd, 0, true);
}

std::vector<Text> photo_entries(std::string_view album_data) {
  return every_text_between(album_data, "ourl:'", "',");
}

namespace {

// The number after the field's name ("w:96"), when the part holds the field.
int number_field(std::string_view part, std::string_view name) {
  for (std::size_t at = part.find(name); at != std::string_view::npos;
       at = part.find(name, at + 1)) {
    // "w:" must be a field of its own, not the end of another name ("raw:").
    if (at > 0 && part[at - 1] != ',' && part[at - 1] != '{' && part[at - 1] != ' ') continue;
    const int value = leading_integer(part.substr(at + name.size(), 12));
    return value > 0 ? value : 0;
  }
  return 0;
}

// "desc:'…'" up to the quote that ends the value (followed by "," or "}").
Text description_field(std::string_view part) {
  constexpr std::string_view kStart = "desc:'";
  const std::size_t start = part.find(kStart);
  if (start == std::string_view::npos) return {};
  const std::string_view rest = part.substr(start + kStart.size());
  for (std::size_t end = rest.find('\''); end != std::string_view::npos;
       end = rest.find('\'', end + 1)) {
    if (end + 1 == rest.size() || rest[end + 1] == ',' || rest[end + 1] == '}') {
      return trim_text(rest.substr(0, end));
    }
  }
  return {};
}

}  // namespace

std::vector<PhotoFacts> photo_facts(std::string_view album_data) {
  // The same walk as photo_entries (every_text_between), so the facts pair with the entries.
  constexpr std::string_view kEntryStart = "ourl:'";
  constexpr std::string_view kEntryEnd = "',";
  std::vector<PhotoFacts> facts;
  std::size_t position = 0;
  std::size_t previous_end = 0;
  while (position < album_data.size()) {
    const std::size_t start = find_text(album_data, kEntryStart, position, true);
    if (start == kNotFound) break;
    const std::size_t end = find_text(album_data, kEntryEnd, start + kEntryStart.size(), true);
    if (end == kNotFound) break;
    const std::size_t next = find_text(album_data, kEntryStart, end, true);
    // The photo's own object: its fields before the address, from the "{" that opens it, and
    // after it, up to the "{" that opens the next photo's.
    std::string_view before = album_data.substr(previous_end, start - previous_end);
    before.remove_prefix(std::min(before.size(), before.rfind('{')));
    std::string_view after =
        album_data.substr(end, next == kNotFound ? std::string_view::npos : next - end);
    if (next != kNotFound) after = after.substr(0, after.rfind('{'));
    const std::string part = std::string(before) + "," + std::string(after);
    facts.push_back({description_field(part), number_field(part, "w:"), number_field(part, "h:")});
    previous_end = end;
    position = end;
  }
  return facts;
}

Text album_data_document_address(std::string_view data_address) {
  return "http://" + Text(data_address);
}

namespace {

bool holds_control_or_separator(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '@' || c == '\\') return true;
  }
  return false;
}

}  // namespace

Text cover_address(const ServiceHosts& hosts, std::string_view cover_path) {
  const std::string& host = hosts.cover_host;
  if (holds_control_or_separator(cover_path)) return {};
  Text address = "http://" + host + "/" + Text(cover_path);
  if (!address_on_host(address, host)) return {};
  return address;
}

Text alternate_cover_address(const ServiceHosts& hosts, std::string_view cover_address) {
  return replace_text(cover_address, hosts.cover_host, hosts.alternate_cover_host);
}

Text photo_path(std::string_view photo_entry) {
  if (photo_entry.empty()) return {};
  return Text(photo_entry.substr(1));
}

// The primary host is joined with a "/" although the path already starts with one; the
// alternate host is joined without. Both are how the service's own pages ask for photos.
Text photo_address(const ServiceHosts& hosts, std::string_view photo_path) {
  return "http://" + hosts.image_host + "/" + Text(photo_path);
}

Text alternate_photo_address(const ServiceHosts& hosts, std::string_view photo_path) {
  return "http://" + hosts.alternate_image_host + Text(photo_path);
}

Text photo_path_of_address(const ServiceHosts& hosts, std::string_view address) {
  const Text primary = photo_address(hosts, "");
  const Text alternate = alternate_photo_address(hosts, "");
  if (address.starts_with(primary)) return Text(address.substr(primary.size()));
  if (address.starts_with(alternate)) return Text(address.substr(alternate.size()));
  return {};
}

bool is_safe_photo_path(std::string_view photo_path) {
  return !photo_path.empty() && photo_path.front() == '/' &&
         !holds_control_or_separator(photo_path);
}

bool address_on_host(const Text& address, std::string_view host) {
  return !host.empty() && host_of(wire_url(address)) == to_lower_ascii(host);
}

bool photo_stays_on_image_hosts(const ServiceHosts& hosts, std::string_view photo_path) {
  return is_safe_photo_path(photo_path) &&
         address_on_host(photo_address(hosts, photo_path), hosts.image_host) &&
         address_on_host(alternate_photo_address(hosts, photo_path), hosts.alternate_image_host);
}

void shape_as_page_request(HttpRequest& request, const HttpClient& client) {
  request.cookie_scope = CookieScope::service_domains;
  request.body_limit = client.page_body_limit();
}

}  // namespace tamberlo
