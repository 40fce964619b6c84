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
    if (!album.folder_ready || album.folder.empty()) continue;
    // An album folder's path may end in a separator: its owner folder is then two steps up.
    const std::filesystem::path folder =
        album.folder.has_filename() ? album.folder : album.folder.parent_path();
    return folder.parent_path();
  }
  return std::nullopt;
}

std::optional<PagesReport> make_pages_after_batch(const DownloadReport& report) {
  const std::optional<std::filesystem::path> owner_folder = owner_folder_of(report);
  if (!owner_folder) return std::nullopt;
  return make_backup_pages(*owner_folder);
}

Text pages_log_lines(const PagesReport& report) {
  Text lines;
  if (report.owner_page_written) {
    lines += gbk("相册浏览页：") + path_text(report.owner_page) + "\r\n";
  }
  for (const std::string& problem : report.problems) {
    lines += gbk("相册浏览页未能完成：") + utf8_to_local(problem) + "\r\n";
  }
  for (const AlbumPages& album : report.albums) {
    // A folder without album data is one an older version saved, or no album: not a fault.
    if (album.state != AlbumPagesState::broken_record &&
        album.state != AlbumPagesState::not_written) {
      continue;
    }
    lines += gbk("相册浏览页未能完成：") + utf8_to_local(album.name) + gbk("（") +
             utf8_to_local(album.problem) + gbk("）") + "\r\n";
  }
  return lines;
}

Text pages_not_opened(const std::filesystem::path& owner_page, const Text& reason) {
  return gbk("未能在浏览器中打开相册浏览页（") + reason + gbk("），请自行打开：") + "\r\n" +
         path_text(owner_page);
}

}  // namespace tamberlo::pages
