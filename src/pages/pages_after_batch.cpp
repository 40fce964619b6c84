// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/pages_after_batch.h"

#include <string>
#include <system_error>

#include "catalogue/gbk_literal.h"
#include "download/download_plan.h"
#include "download/folder_naming.h"
#include "text/encoding.h"

namespace tamberlo::pages {

std::optional<std::filesystem::path> owner_folder_of(const DownloadReport& report) {
  for (const AlbumReport& album : report.albums) {
    // An album whose folder was not made ready, or has no path, is passed over; the first usable
    // one decides and later albums are not looked at.
    if (!album.folder_ready || album.folder.empty()) continue;
    // An album folder's path may end in a separator: its owner folder is then two steps up.
    const std::filesystem::path folder =
        album.folder.has_filename() ? album.folder : album.folder.parent_path();
    // "owner/album" gives "owner"; "owner/album/" has an empty filename, so its parent_path
    // "owner/album" is used first, which again gives "owner".
    return folder.parent_path();
  }
  return std::nullopt;
}

std::optional<PagesReport> make_pages_after_batch(const DownloadReport& report,
                                                  const std::atomic<bool>* stop) {
  const std::optional<std::filesystem::path> owner_folder = owner_folder_of(report);
  // No usable album folder means no pages are made, and the caller gets nothing rather than an
  // empty report.
  if (!owner_folder) return std::nullopt;
  return make_backup_pages(*owner_folder, stop);
}

Text pages_log_lines(const PagesReport& report) {
  Text lines;
  if (report.owner_page_written) {
    lines += gbk("相册浏览页：") + path_text(report.owner_page) + "\r\n";
  }
  // Report texts are UTF-8 and are converted to GBK before joining the GBK literals, so each line,
  // ended by CR LF, is in one encoding.
  for (const Utf8Text& problem : report.problems) {
    lines += gbk("相册浏览页未能完成：") + utf8_to_gbk(problem.bytes) + "\r\n";
  }
  for (const AlbumPages& album : report.albums) {
    // A folder without an album manifest is one an older version saved, or no album: not a fault.
    if (album.state != AlbumPagesState::broken_record &&
        album.state != AlbumPagesState::not_written) {
      continue;
    }
    lines += gbk("相册浏览页未能完成：") + utf8_to_gbk(album.name.bytes) + gbk("（") +
             utf8_to_gbk(album.problem.bytes) + gbk("）") + "\r\n";
  }
  // A second pass, so every thumbnail problem is logged after every page failure instead of album
  // by album.
  for (const AlbumPages& album : report.albums) {
    for (const Utf8Text& problem : album.thumbnail_problems) {
      lines += gbk("没有缩略图：《") + utf8_to_gbk(album.name.bytes) + gbk("》") +
               utf8_to_gbk(problem.bytes) + "\r\n";
    }
  }
  if (const Text missing = pages_missing(report); !missing.empty()) lines += missing + "\r\n";
  return lines;
}

Text pages_missing(const PagesReport& report) {
  // A stopped run reports nothing as missing, even when parts were not written.
  if (report.stopped || report.all_written()) return {};
  int thumbnails = 0;
  int album_pages = 0;
  for (const AlbumPages& album : report.albums) {
    thumbnails += album.thumbnails_not_written;
    if (album.state == AlbumPagesState::not_written) ++album_pages;
  }
  Text parts;
  const auto add = [&parts](const Text& part) {
    // The enumeration comma goes only between parts: with 3 thumbnails and 1 album page missing,
    // the two parts are joined by one comma.
    parts += (parts.empty() ? Text() : gbk("、")) + part;
  };
  if (thumbnails > 0) add(std::to_string(thumbnails) + gbk("张照片的缩略图"));
  if (album_pages > 0) add(std::to_string(album_pages) + gbk("个相册的浏览页"));
  if (!report.owner_page_written) add(gbk("相册总览页"));
  // When all_written() is false but no count is set and the owner page was written, the style or
  // script files are named as what is missing.
  if (parts.empty()) add(gbk("浏览页的样式或脚本"));
  return gbk("相册浏览页不完整，未能写入：") + parts;
}

Text pages_not_opened(const std::filesystem::path& owner_page, const Text& reason) {
  // The reason is joined as it is, without conversion, so the caller passes it in GBK already.
  return gbk("未能在浏览器中打开相册浏览页（") + reason + gbk("），请自行打开：") + "\r\n" +
         path_text(owner_page);
}

}  // namespace tamberlo::pages
