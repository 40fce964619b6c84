// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/page_html.h"

#include <set>
#include <string_view>

#include "pages/page_assets.h"
#include "pages/page_text.h"

namespace tamberlo::pages {
namespace {

// The first screenful of thumbnails loads at once (a screenshot or a quick look sees them);
// the rest as they scroll into view.
constexpr int kEagerThumbnails = 48;
// Only cards that have a cover advance this count: with 30 albums, 5 of them empty, 25 covers are
// shown, the first 24 load at once and the last one lazily.
constexpr int kEagerCovers = 24;

// The picture's loading attribute: the first `eager` load at once, the rest when near the view.
const char* lazy_after(int index, int eager) { return index < eager ? "" : " loading=\"lazy\""; }

// What the viewer tells beside a photo, as the tile's data attributes.
std::string viewer_facts(const PhotoTile& photo) {
  std::string out = " data-file=\"" + html_text(photo.file_name) + "\" data-bytes=\"" +
                    std::to_string(photo.bytes) + "\"";
  // saved_at is empty when the file's write time could not be read, and the attribute is then left
  // out.
  if (!photo.saved_at.empty()) out += " data-saved=\"" + html_text(photo.saved_at) + "\"";
  return out;
}

std::string head(std::string_view title, std::string_view asset_prefix) {
  // asset_prefix finds the shared style sheet in the owner folder: it is empty on the owner's page
  // and ../ on an album page, one folder below.
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"Tamberlo\">\n<title>";
  out += html_text(title);
  out += "</title>\n<link rel=\"stylesheet\" href=\"";
  out += asset_prefix;
  out += kStyleSheetName;
  out += "\">\n</head>\n";
  return out;
}

// The tile's element id: the photo's number, unless a hand-edited album.json gave it twice. A
// photo the service dropped keeps its old number, which a photo named now may have too: its id
// says it is gone.
std::string tile_id(const PhotoTile& photo, std::set<std::string>& taken) {
  // Three live photos numbered 7 get photo-7, photo-7-2 and photo-7-3, while a gone photo 7 starts
  // from photo-gone-7; `taken` spans the whole page.
  const std::string base =
      (photo.gone_since.empty() ? "photo-" : "photo-gone-") + std::to_string(photo.number);
  std::string id = base;
  // insert reports false while the id is taken, and the suffix counts up from 2 until one is free.
  for (int again = 2; !taken.insert(id).second; ++again) {
    id = base + "-" + std::to_string(again);
  }
  return id;
}

// Only an http or https address becomes a link to the album's page; any other text in album.json,
// such as a javascript: address, never reaches an href.
bool is_web_address(std::string_view address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

// What a backup keeps that the service no longer has.
constexpr std::string_view kGoneMark = "服务上已删除";

std::string gone_mark(const std::string& since) {
  std::string mark = "<span class=\"gone-mark\"";
  if (!since.empty()) mark += " title=\"最后见于 " + html_text(shown_time(since)) + "\"";
  return mark + ">" + std::string(kGoneMark) + "</span>";
}

// This returns raw text: each use on these pages passes it, or the title built from it, through
// html_text.
std::string owner_title(const std::string& owner) {
  return owner.empty() ? std::string("相册备份") : owner + " 的相册";
}

}  // namespace

// Only the shape is checked: dashes at 4 and 7, a T at 10 and a closing Z, with the digits
// themselves unchecked. A time written YYYY-MM-DDThh:mm:ssZ is shown as YYYY-MM-DD hh:mm UTC, with
// the seconds dropped.
std::string shown_time(const std::string& iso_time) {
  // 2026-12-13T08:00:00Z
  if (iso_time.size() >= 17 && iso_time[4] == '-' && iso_time[7] == '-' && iso_time[10] == 'T' &&
      iso_time.back() == 'Z') {
    return iso_time.substr(0, 10) + " " + iso_time.substr(11, 5) + " UTC";
  }
  // Any other form, such as an offset instead of Z or a short text, is shown as written; callers
  // escape it either way.
  return iso_time;
}

namespace {

std::string album_heading(const AlbumPageContent& album, int shown, int not_shown) {
  std::string out = "<header class=\"bar\">\n<a class=\"back\" href=\"../";
  out += kPageName;
  out += "\">← ";
  out += html_text(owner_title(album.owner));
  out += "</a>\n<h1>";
  out += html_text(album.name);
  out += "</h1>\n<p class=\"summary\">";
  out += std::to_string(shown) + " 张照片";
  // With 10 tiles of which 8 have a photo address, the summary gives 8 photos and a note that 2
  // more could not be shown; when none are missing, the note is left out.
  if (not_shown > 0) out += "（另有 " + std::to_string(not_shown) + " 张未能显示）";
  if (!album.downloaded_at.empty()) {
    out += " · 下载于 <time datetime=\"" + html_text(album.downloaded_at) + "\">" +
           html_text(shown_time(album.downloaded_at)) + "</time>";
  }
  if (is_web_address(album.album_page)) {
    // noreferrer keeps the browser from sending a Referer header when the link is followed.
    out += " · <a href=\"" + html_text(album.album_page) + "\" rel=\"noreferrer\">相册原页面</a>";
  }
  return out + "</p>\n</header>\n";
}

// A photo that was not saved, or whose file is gone: a tile without a link.
std::string missing_photo_tile(const PhotoTile& photo, const std::string& number) {
  // This tile is a div, not an a.photo, so the viewer never steps onto it; file_gone picks between
  // a file that vanished and a photo that was never saved.
  std::string out = "<div class=\"photo failed\"><strong>第 " + number +
                    (photo.file_gone ? " 张的文件已不在" : " 张未能保存") + "</strong>";
  if (!photo.gone_since.empty()) out += gone_mark(photo.gone_since);
  if (!photo.reason.empty()) out += "<small>" + html_text(photo.reason) + "</small>";
  return out + "</div>\n";
}

// `index` counts the thumbnails shown so far: the first few load at once, the rest lazily.
std::string photo_tile(const PhotoTile& photo, int& index, std::set<std::string>& ids) {
  const std::string number = std::to_string(photo.number);
  if (photo.photo_url.empty()) return missing_photo_tile(photo, number);
  const bool gone = !photo.gone_since.empty();
  // A reason beside a photo address marks a JPEG whose thumbnail was refused or not written. The
  // tile links the photo but shows text, so the grid never decodes the full photo.
  const bool no_thumbnail = !photo.reason.empty();
  // The description is escaped once here, so caption goes into data-caption and alt as it is; the
  // fallback holds only digits and fixed text.
  const std::string caption =
      photo.description.empty() ? "第 " + number + " 张" : html_text(photo.description);
  std::string out = std::string("<a class=\"photo") + (gone ? " gone" : "") +
                    (no_thumbnail ? " failed" : "") + "\" id=\"" + tile_id(photo, ids) +
                    "\" href=\"" + html_text(photo.photo_url) + "\" data-caption=\"" + caption +
                    "\"" + viewer_facts(photo) + ">";
  if (no_thumbnail) {
    out += "<strong>第 " + number + " 张没有缩略图</strong>";
    if (gone) out += gone_mark(photo.gone_since);
    return out + "<small>" + html_text(photo.reason) + "</small></a>\n";
  }
  out += "<img src=\"" + html_text(photo.thumbnail_url) + "\"";
  if (!photo.sharp_thumbnail_url.empty()) {
    out += " srcset=\"" + html_text(photo.sharp_thumbnail_url) + " 2x\"";
  }
  out += " alt=\"" + caption + "\"";
  // index grows only for tiles with an img, so text-only and missing tiles do not use up the 48
  // eager loads.
  out += lazy_after(index++, kEagerThumbnails);
  out += " decoding=\"async\"><span class=\"number\">" + number + "</span>";
  if (gone) out += gone_mark(photo.gone_since);
  return out + "</a>\n";
}

}  // namespace

std::string album_page_html(const AlbumPageContent& album) {
  int shown = 0;
  for (const PhotoTile& photo : album.photos) shown += photo.photo_url.empty() ? 0 : 1;
  const int not_shown = static_cast<int>(album.photos.size()) - shown;

  // The page sits in the album folder, so the shared files are one folder up.
  std::string out = head(album.name + " · " + owner_title(album.owner), "../");
  out += "<body class=\"album-page\">\n";
  out += album_heading(album, shown, not_shown);
  out += "<main>\n<div class=\"photos\">\n";
  int index = 0;
  std::set<std::string> ids;
  for (const PhotoTile& photo : album.photos) out += photo_tile(photo, index, ids);
  out += "</div>\n</main>\n<footer>Tamberlo 相册备份 · 点击照片放大，← → 翻页，Esc 返回</footer>\n";
  out += "<script src=\"../";
  out += kScriptName;
  out += "\"></script>\n</body>\n</html>\n";
  return out;
}

std::string owner_page_html(const OwnerPageContent& owner) {
  int photos = 0;
  for (const AlbumCard& album : owner.albums) photos += album.photos_shown;
  std::string out = head(owner_title(owner.owner), "");
  out += "<body class=\"owner-page\">\n<header class=\"bar\">\n<h1>";
  out += html_text(owner_title(owner.owner));
  out += "</h1>\n<p class=\"summary\">" + std::to_string(owner.albums.size()) + " 个相册 · " +
         std::to_string(photos) + " 张照片</p>\n</header>\n<main>\n<div class=\"albums\">\n";
  int cards = 0;
  for (const AlbumCard& album : owner.albums) {
    // folder_url carries its own trailing slash, as make_backup_pages builds it, so index.html is
    // appended directly.
    out +=
        "<a class=\"album\" href=\"" + html_text(album.folder_url) + std::string(kPageName) + "\">";
    if (album.cover_url.empty()) {
      out += "<span class=\"cover empty\">没有照片</span>";
    } else {
      out += "<span class=\"cover\"><img src=\"" + html_text(album.cover_url) + "\" alt=\"\"" +
             lazy_after(cards++, kEagerCovers) + " decoding=\"async\"></span>";
    }
    out += "<span class=\"album-name\">" + html_text(album.name) + "</span>";
    if (!album.missing_since.empty()) out += gone_mark(album.missing_since);
    out += "<span class=\"album-facts\">" + std::to_string(album.photos_shown) + " 张";
    if (!album.downloaded_at.empty()) {
      // The card shows only the first ten characters, the date part of an ISO time; a shorter text
      // is shown whole.
      out += " · <time datetime=\"" + html_text(album.downloaded_at) + "\">" +
             html_text(album.downloaded_at.substr(0, 10)) + "</time>";
    }
    out += "</span>";
    // When it was last backed up, to the minute, and what that run changed.
    if (!album.downloaded_at.empty()) {
      out +=
          "<span class=\"album-changes\">最后备份于 " + html_text(shown_time(album.downloaded_at));
      if (!album.last_changes.empty()) out += "：" + html_text(album.last_changes);
      out += "</span>";
    }
    out += "</a>\n";
  }
  out += "</div>\n";
  // The section appears only when some folder got no page, and is left out otherwise.
  if (!owner.problems.empty()) {
    out += "<section class=\"problems\">\n<h2>无法显示的相册</h2>\n<ul>\n";
    for (const std::string& problem : owner.problems)
      out += "<li>" + html_text(problem) + "</li>\n";
    out += "</ul>\n</section>\n";
  }
  out += "</main>\n<footer>Tamberlo 相册备份</footer>\n</body>\n</html>\n";
  return out;
}

}  // namespace tamberlo::pages
