// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/backup_log.h"

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

#include "backup/backup_check.h"
#include "catalogue/gbk_literal.h"
#include "download/folder_naming.h"
#include "text/encoding.h"

namespace tamberlo::backup_log {
namespace {

// Every log text here is GBK, so the album's UTF-8 name is converted once for each line that
// starts with it.
Text album_name(const AlbumCheck& album) { return utf8_to_gbk(album.name.bytes); }

// The text for one photo fault. Only size_changed carries numbers, both written in decimal. For
// example, expected 2048 and found 1024 gives "大小改变（应为 2048 字节，现为 1024 字节）".
Text photo_fault(const PhotoFinding& finding) {
  switch (finding.fault) {
    case PhotoFault::missing:
      return gbk("缺失");
    case PhotoFault::not_regular:
      return gbk("不是普通文件");
    case PhotoFault::unreadable:
      return gbk("无法读取");
    case PhotoFault::size_changed:
      return gbk("大小改变（应为 ") + std::to_string(finding.expected_size) + gbk(" 字节，现为 ") +
             std::to_string(finding.found_size) + gbk(" 字节）");
    case PhotoFault::content_changed:
      return gbk("内容改变（SHA-256 不同）");
    case PhotoFault::structure_broken:
      return gbk("图片结构不完整");
  }
  // Reached only when fault holds a value that none of the six cases names; it gives an empty
  // text.
  return {};
}

// Indexes a word table by the enum's value. The static_assert ties the table's length to the last
// enumerator, so a new enumerator added after it will not compile without a word. A reordering of
// the enum would still compile. fault must be one of the six enumerators.
const char* photo_fault_kind(PhotoFault fault) {
  // In the order of PhotoFault.
  static constexpr const char* kKinds[] = {"missing",      "not_regular",     "unreadable",
                                           "size_changed", "content_changed", "structure_broken"};
  static_assert(std::size(kKinds) == static_cast<std::size_t>(PhotoFault::structure_broken) + 1);
  return kKinds[static_cast<std::size_t>(fault)];
}

Text photo_line(const AlbumCheck& album, const PhotoFinding& photo, const Text& what) {
  return album_name(album) + gbk("：") + utf8_to_gbk(photo.file.bytes) + " " + what;
}

// Binary megabytes with one decimal: 1572864 bytes gives "1.5 MB". snprintf cuts the text to the
// 32-byte buffer rather than writing past it.
Text megabytes(std::uintmax_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// One per photo finding, plus one each for an album fault, an unusable album.json and a damaged
// record. For example, 2 findings and a damaged record count 3. This matches the lines
// finding_lines emits for the album.
int faults_of(const AlbumCheck& album) {
  return static_cast<int>(album.findings.size()) + (album.fault != AlbumFault::none ? 1 : 0) +
         (album.data_problem.empty() ? 0 : 1) + (album.record_damaged ? 1 : 0);
}

}  // namespace

// why is already GBK; path_text renders the path, and the line ends with CRLF.
Text album_manifest_not_written(const std::filesystem::path& file, const Text& why) {
  return gbk("相册数据无法写入：") + path_text(file) + gbk("：") + why + "\r\n";
}

// Albums in the check's order. Each gets its album-level lines first, then one line per photo
// finding. The album and photo pointers point into check, so the result is usable only while check
// lives unchanged.
std::vector<FindingLine> finding_lines(const BackupCheck& check) {
  std::vector<FindingLine> lines;
  for (const AlbumCheck& album : check.albums) {
    const Text name = album_name(album) + gbk("：");
    // After the fault's line, the checks below still run, so one album can give several
    // album-level lines.
    switch (album.fault) {
      case AlbumFault::none:
        break;
      case AlbumFault::folder_missing:
        lines.push_back({&album, nullptr, "album_folder_missing",
                         name + gbk("相册文件夹缺失（owner.json 中记有这个相册）")});
        break;
      case AlbumFault::no_records:
        lines.push_back(
            {&album, nullptr, "no_album_data",
             name + gbk("文件夹中既没有相册数据（album.json），也没有已保存照片的记录")});
        break;
    }
    // data_problem is UTF-8 and is converted inside the parentheses.
    if (!album.data_problem.empty()) {
      lines.push_back({&album, nullptr, "album_data_unusable",
                       name + gbk("album.json 无法使用（") + utf8_to_gbk(album.data_problem.bytes) +
                           gbk("）")});
    }
    if (album.record_damaged) {
      lines.push_back({&album, nullptr, "record_damaged",
                       name + gbk("已保存照片的记录（.tamberlo-saved-photos）已损坏")});
    }
    // These are the only lines with a photo pointer; their kind word comes from the fault's table.
    for (const PhotoFinding& photo : album.findings) {
      lines.push_back({&album, &photo, photo_fault_kind(photo.fault),
                       photo_line(album, photo, photo_fault(photo))});
    }
  }
  return lines;
}

// Only the file name of aside is shown, not its full path; the full path of the file written anew
// closes the line.
Text album_manifest_set_aside(const std::filesystem::path& file, const Text& problem,
                              const std::filesystem::path& aside) {
  return gbk("相册数据已损坏，不予采用（") + problem + gbk("），已改名为 ") +
         path_text(aside.filename()) + gbk(" 并重新写入：") + path_text(file) + "\r\n";
}

// Same shape as a set-aside album.json, but the closing words say the list was rebuilt from the
// album folders.
Text owner_manifest_rebuilt(const std::filesystem::path& file, const Text& problem,
                            const std::filesystem::path& aside) {
  return gbk("相册清单已损坏，不予采用（") + problem + gbk("），已改名为 ") +
         path_text(aside.filename()) + gbk("，按各相册文件夹重建：") + path_text(file) + "\r\n";
}

// Unlike the two lines above, this one carries both the damage found and why the move aside
// failed.
Text owner_manifest_not_set_aside(const std::filesystem::path& file, const Text& problem,
                                  const Text& why) {
  return gbk("相册清单已损坏（") + problem + gbk("），也无法改名保留，本次不写入：") +
         path_text(file) + gbk("：") + why + "\r\n";
}

Text owner_manifest_not_written(const std::filesystem::path& file, const Text& why) {
  return gbk("相册清单无法写入：") + path_text(file) + gbk("：") + why + "\r\n";
}

// Joins the parts that apply with the GBK comma, putting a separator only before the second and
// later parts. The order is first backup, old name, added, gone. With nothing to say it is empty.
Text album_changes_text(const AlbumChanges& changes) {
  Text text;
  const auto add = [&text](const Text& part) {
    text += (text.empty() ? Text() : gbk("，")) + part;
  };
  if (changes.first_backup) add(gbk("首次备份"));
  if (!changes.renamed_from.empty()) {
    add(gbk("原名《") + utf8_to_gbk(changes.renamed_from) + gbk("》"));
  }
  if (changes.photos_added > 0) {
    add(gbk("新保存 ") + std::to_string(changes.photos_added) + gbk(" 张照片"));
  }
  if (changes.photos_gone > 0) {
    add(std::to_string(changes.photos_gone) + gbk(" 张照片已不在服务上（仍保留）"));
  }
  return text;
}

// Both lists empty gives a single "no change" line. Otherwise a heading, then one indented line
// per changed album, then one per album no longer listed. Names pass through trim_text; the folder
// is inserted as given.
Text changes_since_last_backup(const std::vector<std::pair<Text, AlbumChanges>>& albums,
                               const std::vector<std::pair<Text, Text>>& missing) {
  if (albums.empty() && missing.empty()) return gbk("与上次备份相比没有变化\r\n");
  Text text = gbk("与上次备份相比：\r\n");
  for (const auto& [name, changes] : albums) {
    // An album whose changes give an empty text still gets a line, ending after "：".
    text += gbk("  相册《") + trim_text(name) + gbk("》：") + album_changes_text(changes) + "\r\n";
  }
  for (const auto& [name, folder] : missing) {
    text += gbk("  相册《") + trim_text(name) + gbk("》已不在相册列表中（仍保留在文件夹《") +
            folder + gbk("》）\r\n");
  }
  return text;
}

// A missing folder or an album with no records replaces the count, since nothing in it was
// checked. Otherwise faults_of gives the count: 0 faults with 3 photos gives "完好，已检查 3 张照片".
Text album_check_line(const AlbumCheck& album) {
  Text line = album_name(album) + gbk("：");
  const int faults = faults_of(album);
  if (album.fault == AlbumFault::folder_missing) {
    line += gbk("有问题，文件夹缺失");
  } else if (album.fault == AlbumFault::no_records) {
    line += gbk("有问题，无法检查");
  } else {
    line += (faults == 0 ? gbk("完好") : gbk("有 ") + std::to_string(faults) + gbk(" 处问题")) +
            gbk("，已检查 ") + std::to_string(album.photos_checked) + gbk(" 张照片");
  }
  // The note that the record was used appears only when album.json raised no problem.
  if (album.from_record && album.data_problem.empty()) {
    line += gbk("（没有相册数据，按已保存照片的记录检查）");
  }
  if (album.photos_failed_at_download > 0) {
    line += gbk("（") + std::to_string(album.photos_failed_at_download) +
            gbk(" 张照片下载时失败，未曾保存）");
  }
  return line;
}

// Albums with problems are the total minus albums_whole(): 5 albums with 4 whole gives "4 个完好，1
// 个有问题". The failed-download clause appears only when that count is positive.
Text check_total(const BackupCheck& check) {
  const int albums = static_cast<int>(check.albums.size());
  const int whole = check.albums_whole();
  Text total = gbk("共检查 ") + std::to_string(albums) + gbk(" 个相册、") +
               std::to_string(check.photos_checked) + gbk(" 张照片（") +
               megabytes(check.bytes_checked) + gbk("）：") + std::to_string(whole) +
               gbk(" 个完好，") + std::to_string(albums - whole) + gbk(" 个有问题");
  if (const int failed = check.photos_failed_at_download(); failed > 0) {
    total += gbk("；另有 ") + std::to_string(failed) + gbk(" 张照片下载时失败，未曾保存");
  }
  return total;
}

// Same order as the JSON report: findings, then one line per album, then the total.
std::vector<Text> check_lines(const BackupCheck& check) {
  std::vector<Text> lines;
  for (const FindingLine& finding : finding_lines(check)) lines.push_back(finding.line);
  for (const AlbumCheck& album : check.albums) lines.push_back(album_check_line(album));
  lines.push_back(check_total(check));
  return lines;
}

Text no_backup(const std::filesystem::path& folder) {
  return path_text(folder) + gbk(" 不是备份：其中没有相册数据（album.json）");
}

Text check_starting(const std::filesystem::path& folder) {
  return gbk("检查备份：") + path_text(folder);
}

Text check_stopped() { return gbk("检查备份已中止"); }

// photos is printed as given; the caller counts it with photos_to_repair.
Text repair_starting(int photos) {
  return gbk("修复备份：从原来的地址重新下载 ") + std::to_string(photos) + gbk(" 张照片");
}

Text photo_repaired(const AlbumCheck& album, const PhotoFinding& photo,
                    const std::filesystem::path& set_aside) {
  Text line = photo_line(album, photo, gbk("已重新下载"));
  if (!set_aside.empty()) {
    line += gbk("，损坏的副本已移到 ") + path_text(set_aside);
  }
  return line;
}

Text photo_not_repaired(const AlbumCheck& album, const PhotoFinding& photo, const Text& why) {
  return photo_line(album, photo, gbk("无法修复：") + why);
}

Text repair_total(int repaired, int not_repaired) {
  return gbk("修复结束：") + std::to_string(repaired) + gbk(" 张照片已修复，") +
         std::to_string(not_repaired) + gbk(" 张无法修复");
}

// A window question, so its two paragraphs are split by "\n" rather than the log's CRLF.
Text repair_offer(int photos) {
  return gbk("检查备份发现 ") + std::to_string(photos) +
         gbk(" 张照片缺失、改变或损坏。\n“修复”从它们原来的地址重新下载，损坏的副本移到"
             "相册文件夹中的 .damaged 文件夹，不会删除。");
}

// The reasons below carry no album prefix; photo_not_repaired adds it after "无法修复：".
Text no_recorded_source() { return gbk("记录中没有它的来源地址"); }

Text source_not_on_image_hosts() { return gbk("记录的来源地址不是相册服务的图片地址"); }

Text photo_differs_on_service() { return gbk("服务上的照片与备份时保存的不同，未放入备份"); }

// why is the file system's reason, put in parentheses.
Text not_set_aside(const Text& why) { return gbk("损坏的副本无法移开（") + why + gbk("）"); }

Text not_put_back(const Text& why) { return gbk("无法放回相册文件夹（") + why + gbk("）"); }

Text repair_cancelled() { return gbk("修复已中止"); }

}  // namespace tamberlo::backup_log
