// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The two kinds of page as HTML text, from what the caller found on the disk. Every text given
// here is raw UTF-8 (hostile: it is escaped here); every address is already a relative URL made
// of url_segment parts.
namespace tamberlo::pages {

struct PhotoTile {
  int number = 0;
  std::string photo_url;      // empty when the photo is not there to show
  std::string thumbnail_url;  // the thumbnail, or the photo itself when it is no JPEG
  std::string reason;         // why it is not shown (failed download, file gone)
  bool file_gone = false;     // saved by the download, but its file is no longer there
  std::string description;    // the service's words for it: its caption and alt text
  std::string gone_since;     // the service no longer names it: when it last did (kept here)
};

struct AlbumPageContent {
  std::string name;
  std::string owner;
  std::string downloaded_at;
  std::string album_page;         // the address on the service; linked only when it is http(s)
  std::vector<PhotoTile> photos;  // in album order
};

struct AlbumCard {
  std::string folder_url;  // "folder/" part: the album page is folder_url + "index.html"
  std::string name;
  int photos_shown = 0;
  std::string downloaded_at;
  std::string cover_url;  // empty: no photo to show
  std::string last_changes;   // what its last backup changed, in words; empty: nothing known
  std::string missing_since;  // the owner's list no longer names it: from when (kept here)
};

struct OwnerPageContent {
  std::string owner;
  std::vector<AlbumCard> albums;  // in the service's order, those it no longer lists last
  std::vector<std::string> problems;  // albums that could not be shown, as texts
};

std::string album_page_html(const AlbumPageContent& album);
std::string owner_page_html(const OwnerPageContent& owner);

// "2026-12-13T08:00:00Z" as "2026-12-13 08:00 UTC"; any other text as it is.
std::string shown_time(const std::string& iso_time);

}  // namespace tamberlo::pages
