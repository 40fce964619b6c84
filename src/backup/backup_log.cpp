// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/backup_log.h"

#include <cstdio>
#include <string>

#include "backup/backup_check.h"
#include "catalogue/gbk_literal.h"
#include "download/folder_naming.h"
#include "text/encoding.h"

namespace tamberlo::backup_log {
namespace {

Text photo_fault(const PhotoFinding& finding) {
  const Text file = utf8_to_local(finding.file);
  switch (finding.fault) {
    case PhotoFault::missing:
      return gbk("缺少 ") + file;
    case PhotoFault::not_regular:
      return file + gbk(" 不是普通文件");
    case PhotoFault::unreadable:
      return file + gbk(" 无法读取");
    case PhotoFault::size_changed:
      return file + gbk(" 大小改变（应为 ") + std::to_string(finding.expected_size) +
             gbk(" 字节，现为 ") + std::to_string(finding.found_size) + gbk(" 字节）");
    case PhotoFault::content_changed:
      return file + gbk(" 内容改变（SHA-256 不同）");
    case PhotoFault::structure_broken:
      return file + gbk(" 图片结构不完整");
  }
  return file;
}

Text megabytes(std::uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

Text album_data_not_written(const std::filesystem::path& file, const Text& why) {
  return gbk("相册数据无法写入：") + path_text(file) + gbk("：") + why + "\r\n";
}

Text album_data_set_aside(const std::filesystem::path& file, const Text& problem,
                          const std::filesystem::path& aside) {
  return gbk("相册数据已损坏，不予采用（") + problem + gbk("），已改名为 ") +
         path_text(aside.filename()) + gbk(" 并重新写入：") + path_text(file) + "\r\n";
}

Text owner_manifest_rebuilt(const std::filesystem::path& file, const Text& problem,
                            const std::filesystem::path& aside) {
  return gbk("相册清单已损坏，不予采用（") + problem + gbk("），已改名为 ") +
         path_text(aside.filename()) + gbk("，按各相册文件夹重建：") + path_text(file) + "\r\n";
}

Text owner_manifest_not_set_aside(const std::filesystem::path& file, const Text& problem,
                                  const Text& why) {
  return gbk("相册清单已损坏（") + problem + gbk("），也无法改名保留，本次不写入：") +
         path_text(file) + gbk("：") + why + "\r\n";
}

Text owner_manifest_not_written(const std::filesystem::path& file, const Text& why) {
  return gbk("相册清单无法写入：") + path_text(file) + gbk("：") + why + "\r\n";
}

Text album_changes_text(const AlbumChanges& changes) {
  Text text;
  const auto add = [&text](const Text& part) { text += (text.empty() ? Text() : gbk("，")) + part; };
  if (changes.first_backup) add(gbk("首次备份"));
  if (!changes.renamed_from.empty()) {
    add(gbk("原名《") + utf8_to_local(changes.renamed_from) + gbk("》"));
  }
  if (changes.photos_added > 0) {
    add(gbk("新保存 ") + std::to_string(changes.photos_added) + gbk(" 张照片"));
  }
  if (changes.photos_gone > 0) {
    add(std::to_string(changes.photos_gone) + gbk(" 张照片已不在服务上（仍保留）"));
  }
  return text;
}

Text changes_since_last_backup(const std::vector<std::pair<Text, AlbumChanges>>& albums,
                               const std::vector<std::pair<Text, Text>>& missing) {
  if (albums.empty() && missing.empty()) return gbk("与上次备份相比没有变化\r\n");
  Text text = gbk("与上次备份相比：\r\n");
  for (const auto& [name, changes] : albums) {
    text += gbk("  相册《") + trim_text(name) + gbk("》：") + album_changes_text(changes) + "\r\n";
  }
  for (const auto& [name, folder] : missing) {
    text += gbk("  相册《") + trim_text(name) + gbk("》已不在相册列表中（仍保留在文件夹《") +
            folder + gbk("》）\r\n");
  }
  return text;
}

Text album_check_line(const AlbumCheck& album) {
  Text line = path_text(album.folder.filename()) + ": ";
  Text faults;
  if (!album.data_problem.empty()) {
    faults = gbk("相册数据无法使用（") + utf8_to_local(album.data_problem) + gbk("）");
  }
  for (const PhotoFinding& finding : album.findings) {
    if (!faults.empty()) faults += gbk("；");
    faults += photo_fault(finding);
  }
  line += faults.empty() ? Text("ok") : faults;
  if (album.from_record && album.data_problem.empty()) {
    line += gbk("（没有相册数据，按已保存照片的记录检查）");
  }
  if (album.photos_failed_at_download > 0) {
    line +=
        gbk("（") + std::to_string(album.photos_failed_at_download) + gbk(" 张照片下载时失败）");
  }
  return line;
}

Text check_total(const BackupCheck& check) {
  const int albums = static_cast<int>(check.albums.size());
  const int whole = check.albums_whole();
  return gbk("共检查 ") + std::to_string(albums) + gbk(" 个相册、") +
         std::to_string(check.photos_checked) + gbk(" 张照片（") + megabytes(check.bytes_checked) +
         gbk("）：") + std::to_string(whole) + gbk(" 个完好，") + std::to_string(albums - whole) +
         gbk(" 个有问题");
}

Text no_backup(const std::filesystem::path& folder) {
  return path_text(folder) + gbk(" 不是备份：其中没有相册数据（album.json）");
}

Text check_starting(const std::filesystem::path& folder) {
  return gbk("检查备份：") + path_text(folder);
}

}  // namespace tamberlo::backup_log
