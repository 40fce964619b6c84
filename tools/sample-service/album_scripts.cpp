// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>

#include "sample-service/gbk.h"
#include "sample-service/pictures.h"
#include "sample-service/routes.h"

namespace tamberlo::sample {
namespace {

// A call's path is kCallPrefix, then an account, then kCallSuffix; answer_data_call reads the
// account as whatever lies between them.
constexpr std::string_view kCallPrefix = "/photo/";
constexpr std::string_view kCallSuffix = "/dwr/call/plaincall/AlbumBean.getAlbumData.dwr";
// Only these two accounts answer the call. The first selects the catalogue form of the query; the
// other selects the download form.
constexpr std::string_view kCatalogueAccount = "qelvannu";
constexpr std::string_view kDownloadAccount = "mop4481";

// The two forms of the call differ in the account segment and in the types of three values;
// the client sends the query exactly like this, escapes included.
std::string expected_query(bool catalogue, std::string_view id) {
  // The query is compared as one whole string, so this must reproduce the client's order and
  // escapes exactly. Between the two forms, only the type word of param0, the value of param2, the
  // type word of param3 and the id change.
  return std::string(
             "callCount=1&scriptSessionId=%24%7BscriptSessionId%7D187&c0-scriptName=AlbumBean&"
             "c0-methodName=getAlbumData&c0-id=0&c0-param0=") +
         (catalogue ? "number%3A" : "string%3A") + std::string(id) +
         (catalogue ? "&c0-param1=string%3A&c0-param2=string%3Afromblog&c0-param3=string%3A24881696"
                    : "&c0-param1=string%3A&c0-param2=string%3A&c0-param3=number%3A24881696") +
         "&c0-param4=boolean%3Afalse&batchId=530377";
}

// Takes c0-param0's value up to the next '&' and returns what follows its first "%3A":
// "c0-param0=number%3A42&..." gives "42". If the parameter or the "%3A" is absent, the result is
// empty.
std::string album_id_in(std::string_view query) {
  constexpr std::string_view kParam = "c0-param0=";
  auto at = query.find(kParam);
  if (at == std::string_view::npos) return {};
  std::string_view value = query.substr(at + kParam.size());
  value = value.substr(0, value.find('&'));
  auto colon = value.find("%3A");
  return colon == std::string_view::npos ? std::string() : std::string(value.substr(colon + 3));
}

// Every reply, callback or exception alike, goes out with status 200; the outcome shows only in
// the script line. That line follows two fixed header lines, and each line ends with CR LF.
void remote_answer(httplib::Response& res, const std::string& line) {
  res.status = 200;
  res.set_content("//#DWR-INSERT\r\n//#DWR-REPLY\r\n" + line + "\r\n",
                  "text/javascript; charset=utf-8");
}

void remote_exception(httplib::Response& res, std::string_view java_class,
                      std::string_view message) {
  remote_answer(res, "dwr.engine._remoteHandleException('530377','0',{javaClassName:\"" +
                         std::string(java_class) + "\",message:\"" + std::string(message) +
                         "\"});");
}

// The album's entry in the list; `place` is its place there, from 1.
std::string album_list_entry(const State& state, const Owner& owner, const Album& album,
                             int place) {
  // Any access other than open withholds the album: purl stays empty and t is '1'.
  const bool withheld = album.access != Album::Access::open;
  const std::string purl =
      withheld ? std::string() : state.hosts.script + album_data_path(owner.account, album.id);
  // Sets the terminal's title, clears its screen and rings its bell, if printed unchanged.
  std::string name = state.faults.album_name_controls
                         ? "\x1b]0;owned\x07\x1b[2J" + album.name_utf8 + "\x07"
                         : album.name_utf8;
  // place counts from 1, so a fault value of 0 never matches and leaves names alone;
  // album_entry_unreadable works the same way.
  if (place == state.faults.album_name_line_break) {
    // Between two characters, halfway through the name.
    std::size_t middle = name.size() / 2;
    while (middle > 0 && (static_cast<unsigned char>(name[middle]) & 0xC0) == 0x80) --middle;
    // middle has been moved back off UTF-8 continuation bytes, so the break lands before a
    // character's first byte. A name of two three-byte characters gives middle 3, which is between
    // them; a one-character name gets the break at the front.
    name.insert(middle, "\n");
  }
  const std::string fields =
      "{id:" + album.id + ",name:'" + name + "',s:0,count:" +
      std::to_string(listed_count(album)) + ",t:'" + (withheld ? "1" : "0") + "',lurl:'8" +
      cover_path(owner.account, album.id) + "',dmt:1339171200000";
  // The entry ends without purl, so nothing in it says where its album data is.
  if (place == state.faults.album_entry_unreadable) return fields + "}";
  return fields + ",purl:'" + purl + "'}";
}

void album_list(const State& state, const Owner& owner, httplib::Response& res) {
  if (state.faults.album_list_not_a_list) {
    res.set_content("<html><body>Service temporarily unavailable</body></html>", "text/html");
    return;
  }
  // A value of 0 or less is off; N cuts the list after the Nth entry.
  const int cut_after = state.faults.album_list_cut_after;
  std::string script = "var g_albums = [\n";
  for (std::size_t i = 0; i < owner.albums.size(); ++i) {
    script += album_list_entry(state, owner, owner.albums[i], static_cast<int>(i + 1));
    // Sent as a whole answer all the same: only the script shows the break.
    if (cut_after > 0 && i + 1 == static_cast<std::size_t>(cut_after)) break;
    script += i + 1 < owner.albums.size() ? ",\n" : "\n";
  }
  // The closing ]; is added only when the loop was not cut. With 3 albums, cut_after 4 still
  // closes the list, while cut_after 3 stops after the third entry with neither its line break nor
  // ];.
  if (cut_after <= 0 || static_cast<std::size_t>(cut_after) >= owner.albums.size() + 1) {
    script += "];\n";
  }
  // The script, names included, passes through gbk() and is labelled GBK, unlike album data, which
  // goes out labelled UTF-8.
  res.set_content(gbk(script), "application/x-javascript; charset=GBK");
}

void album_data(State& state, const Owner& owner, const Album& album, httplib::Response& res) {
  const int blank = state.faults.blank_photo_entry;
  const int cut_after = state.faults.album_data_cut_after;
  // A negative count is taken as 0.
  const std::size_t hidden = static_cast<std::size_t>(std::max(0, state.faults.hide_first_photos.load()));
  std::string document = "var g_photos = [\n";
  // Hidden photos are skipped, not renumbered: with 2 hidden out of 5 photos, the entries carry
  // ids 3, 4 and 5. Hiding more photos than there are gives an empty list.
  for (std::size_t i = std::min(hidden, album.photos.size()); i < album.photos.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    // The entry's first byte is not part of the path; the client drops it.
    const Photo& photo = album.photos[i];
    // A blank entry is empty. Otherwise a stored entry is sent as it is, or a digit from 1 to 9 is
    // put before the path: photo 10 gets "2" in front.
    std::string entry = number == blank ? std::string()
                        : photo.entry.empty() ? std::to_string(number % 9 + 1) + photo.path
                                              : photo.entry;
    document += "{id:" + std::to_string(number) + ",ourl:'" + entry + "',desc:'" + owner.account +
                " 第" + std::to_string(number) + "张',w:96,h:64}";
    // Sent as a whole answer all the same: only the document shows the break.
    if (number == cut_after) {
      // The body ends on a begun next entry with no ];, even when the cut falls on the last photo.
      // Both the blank and the cut compare against the 1-based number, so 0 turns them off.
      res.set_content(document + ",\n{id:", "application/x-javascript; charset=utf-8");
      return;
    }
    document += i + 1 < album.photos.size() ? ",\n" : "\n";
  }
  document += "];\n";
  res.set_content(document, "application/x-javascript; charset=utf-8");
}

}  // namespace

// Returns false when the path is not a call for one of the two accounts, so other handlers can try
// it; otherwise it answers and returns true. The checks run in this order: the status fault, then
// the query, then the album, then the caller's permission. Each failure after the status fault
// becomes a remote exception.
bool answer_data_call(State& state, const RequestHead& head, httplib::Response& res) {
  const std::string& path = head.path;
  if (!path.starts_with(kCallPrefix) || !path.ends_with(kCallSuffix)) return false;
  const std::string_view account = std::string_view(path).substr(
      kCallPrefix.size(), path.size() - kCallPrefix.size() - kCallSuffix.size());
  if (account != kCatalogueAccount && account != kDownloadAccount) return false;
  // Applies to both forms, before anything in the query is checked.
  if (const int status = state.faults.album_call_status; status != 0) {
    res.status = status;
    res.set_content("status " + std::to_string(status), "text/plain");
    return true;
  }
  const bool catalogue = account == kCatalogueAccount;
  const std::string id = album_id_in(head.query);
  // The id is taken from the query itself, so this passes only when everything except the id
  // matches the form exactly.
  if (head.query != expected_query(catalogue, id)) {
    remote_exception(res, "java.lang.IllegalArgumentException", "malformed call");
    return true;
  }
  const AlbumPlace* place = state.album(id);
  if (place == nullptr) {
    remote_exception(res, "com.netease.photo.AlbumNotFoundException", "no such album");
    return true;
  }
  if (!state.may_read(*place, head)) {
    remote_exception(res, "java.lang.SecurityException", "no permission");
    return true;
  }
  const Album& album = *place->album;
  // Only the download form of a placeholder album points at the full data path. For placeholders,
  // answer_script serves a GIF at album_data_path, so the catalogue form leads there.
  const std::string address =
      state.hosts.script + (!catalogue && album.placeholder
                                ? full_album_data_path(place->owner->account, album.id)
                                : album_data_path(place->owner->account, album.id));
  remote_answer(res, "dwr.engine._remoteHandleCallback('530377','0',\"" + address + "\");");
  return true;
}

// Answers only on the script host. Owners and their albums are tried in fixture order, paths are
// compared exactly, and the first match answers; returns false when no path matches.
bool answer_script(State& state, const RequestHead& head, httplib::Response& res) {
  if (head.host != state.hosts.script) return false;
  for (const Owner& owner : state.fixture.owners) {
    if (head.path == album_list_path(owner.account)) {
      album_list(state, owner, res);
      return true;
    }
    for (const Album& album : owner.albums) {
      if (head.path == album_data_path(owner.account, album.id)) {
        // A placeholder album's ordinary data path answers with an image instead of a script; its
        // full path below serves the real data.
        if (album.placeholder) {
          res.set_content(placeholder_gif(), "image/gif");
        } else {
          album_data(state, owner, album, res);
        }
        return true;
      }
      if (head.path == full_album_data_path(owner.account, album.id)) {
        album_data(state, owner, album, res);
        return true;
      }
    }
  }
  return false;
}

}  // namespace tamberlo::sample
