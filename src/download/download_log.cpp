// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/download_log.h"

#include <string>

#include "catalogue/catalogue_log.h"
#include "catalogue/gbk_literal.h"
#include "download/folder_naming.h"
#include "text/encoding.h"

namespace tamberlo::download_log {

Text default_save_location(const std::filesystem::path& folder) {
  // The log line ends in a blank line, which sets the notice apart from the album lines that
  // follow.
  return gbk("相册保存位置为空，照片保存到默认文件夹：") + path_text(folder) + "\r\n\r\n";
}

Text chosen_albums(const DownloadPlan& plan) {
  if (plan.albums.empty()) return gbk("当前未选择任何相册") + "\r\n\r\n";
  Text numbers;
  // Each serial is followed by the separator, the last one too: albums 3 and 5 give "3、5、".
  for (const AlbumEntry& album : plan.albums) numbers += std::to_string(album.serial) + gbk("、");
  return gbk("当前被选择相册编号:") + numbers + "\r\n\r\n";
}

Text album_folder_busy(const Text& album_name) {
  return gbk("相册《") + album_name + gbk("》正由另一个下载使用，等待…\r\n");
}

Text album_starting(const Text& album_name) {
  return gbk("准备下载相册《") + album_name + gbk("》\r\n\r\n");
}

Text folder_failed(const std::filesystem::path& folder, const Text& reason) {
  return gbk("无法创建文件夹：") + path_text(folder) + gbk("：") + reason + "\r\n";
}

Text album_data_missing(const Text& album_name, int attempts) {
  return gbk("未能取得相册《") + album_name + gbk("》的照片列表（已尝试") +
         std::to_string(attempts) + gbk("次）\r\n");
}

Text photo_failed(int number, const Text& reason) {
  return gbk("第") + std::to_string(number) + gbk("张照片下载失败：") + reason + "\r\n";
}

Text photo_not_written(int number, const std::filesystem::path& file, const Text& reason) {
  return gbk("第") + std::to_string(number) + gbk("张照片无法保存：") + path_text(file) +
         gbk("：") + reason + "\r\n";
}

Text naming_album(const Text& album_name, const Text& photo_line) {
  // With no album name the photo line passes through unchanged, so callers can leave the name
  // empty when the album is already plain from the log around it.
  if (album_name.empty()) return photo_line;
  return gbk("相册《") + album_name + gbk("》") + photo_line;
}

Text album_passed_over(const Text& album_name) {
  return gbk("相册《") + album_name + gbk("》未取得访问权限，已跳过\r\n");
}

Text album_kept_in_folder(const Text& album_name, const Text& name_before,
                          const Text& folder_name) {
  const Text before = trim_text(name_before);
  Text line = gbk("相册《") + album_name + gbk("》");
  // The earlier name is shown only when it is known and, once trimmed, differs from the current
  // one: a name_before of " Trips " for the album "Trips" adds nothing.
  if (!before.empty() && before != album_name) line += gbk("（原《") + before + gbk("》）");
  return line + gbk("仍保存在文件夹《") + folder_name + gbk("》\r\n");
}

Text fewer_photos_found(const Text& album_name, const Text& listed_count, int found) {
  return gbk("相册《") + album_name + gbk("》列出") + listed_count + gbk("张照片，相册数据中找到") +
         std::to_string(found) + gbk("张\r\n");
}

Text saved_photos_skipped(int photos) {
  return gbk("已跳过已保存的照片") + std::to_string(photos) + gbk("张\r\n");
}

Text saved_record_damaged(const std::filesystem::path& record, const Text& why) {
  return gbk("已保存照片的记录已损坏，不予采用：") + path_text(record) + gbk("：") + why +
         "\r\n";
}

Text saved_record_lines_dropped(const std::filesystem::path& record, int lines) {
  return gbk("已保存照片的记录中有") + std::to_string(lines) + gbk("行无法识别，已略去：") +
         path_text(record) + "\r\n";
}

Text saved_record_not_written(const std::filesystem::path& record, const Text& why) {
  return gbk("已保存照片的记录无法写入：") + path_text(record) + gbk("：") + why + "\r\n";
}

Text album_done(const Text& folder_name) {
  return gbk("---完成相册《") + folder_name + gbk("》下载\r\n\r\n");
}

Text album_failed(const Text& folder_name) {
  return gbk("---相册《") + folder_name + gbk("》下载失败\r\n\r\n");
}

Text album_done_with_failures(const Text& folder_name, int photos_failed) {
  return gbk("---相册《") + folder_name + gbk("》下载结束，") + std::to_string(photos_failed) +
         gbk("张照片失败\r\n\r\n");
}

Text batch_paused() { return gbk("-----下载已暂停\r\n\r\n"); }

Text batch_resumed() { return gbk("-----继续下载\r\n\r\n"); }

Text batch_end(const DownloadReport& report) {
  // report.complete() alone picks the closing line; the totals follow after a blank line.
  const Text closing = report.complete() ? gbk("-------全部下载完毕--------")
                                         : gbk("-------下载结束，未能全部保存--------");
  return closing + "\r\n\r\n" + totals(report) + "\r\n\r\n";
}

// Builds one line: the saved and failed counts always, then each further clause only for a nonzero
// count or a set flag, in this fixed order.
Text totals(const DownloadReport& report) {
  Text text = gbk("共保存照片") + std::to_string(report.photos_saved) + gbk("张，失败") +
              std::to_string(report.photos_failed) + gbk("张");
  if (report.photos_skipped > 0) {
    text += gbk("，") + saved_photos_skipped(report.photos_skipped);
    text.resize(text.size() - 2);  // the log line's "\r\n"
  }
  if (report.albums_failed > 0) {
    text += gbk("，") + std::to_string(report.albums_failed) + gbk("个相册未能下载");
  }
  if (report.album_list_cut_short) text += gbk("，相册列表不完整");
  // The disk-full clause and the list of failed albums open with a different separator from the
  // other clauses.
  if (report.disk_full) text += gbk("；磁盘空间不足，下载已停止");
  if (report.albums_cut_short > 0) {
    text += gbk("，") + std::to_string(report.albums_cut_short) + gbk("个相册数据不完整");
  }
  if (report.albums_skipped > 0) {
    text += gbk("，") + std::to_string(report.albums_skipped) + gbk("个相册未取得访问权限，已跳过");
  }
  if (report.albums_not_kept > 0) {
    text += gbk("，") + std::to_string(report.albums_not_kept) +
            gbk("个相册的相册数据或已保存照片的记录无法写入");
  }
  if (report.owner_data_not_written) text += gbk("，相册清单（owner.json）无法写入");
  Text failed_albums;
  for (const AlbumReport& album : report.albums) {
    // Passed-over albums are counted above but never named here, since has_failures() is false for
    // a skipped report; cancelled albums are left out as well.
    if (album.has_failures() && !album.cancelled) {
      // The separator goes between names only, never before the first.
      failed_albums += (failed_albums.empty() ? Text() : gbk("、")) + gbk("《") +
                       trim_text(album.album.name) + gbk("》");
    }
  }
  if (!failed_albums.empty()) text += gbk("；有失败的相册：") + failed_albums;
  return text;
}

Text closing_message(const DownloadReport& report) {
  if (report.nothing_chosen()) return gbk("当前未选择任何相册");
  const Text opening = report.complete() ? gbk("全部下载完毕") : gbk("下载结束，未能全部保存");
  // Unlike batch_end, the opening is followed by a single line break and the text has no trailing
  // one.
  return opening + "\r\n" + totals(report);
}

Text unsafe_photo_address() { return gbk("照片地址无效"); }

// Both pass straight to catalogue_log, so a failed photo and a failed catalogue request read
// alike.
Text no_answer(const Text& why) { return catalogue_log::no_answer(why); }

Text status_reason(int status) { return catalogue_log::status_reason(status); }

Text file_reason(const std::error_code& error) {
  // Comparing with std::errc conditions matches the error whatever category the system reported it
  // in.
  if (error == std::errc::no_space_on_device) return gbk("磁盘空间不足");
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
      error == std::errc::read_only_file_system) {
    return gbk("没有写入权限");
  }
  if (error == std::errc::no_such_file_or_directory) return gbk("文件夹不存在");
  if (error == std::errc::filename_too_long) return gbk("名称太长");
  if (error == std::errc::not_a_directory) return gbk("路径中有同名文件");
  if (error == std::errc::too_many_symbolic_link_levels) return gbk("路径中有符号链接，不予跟随");
  // Errors not listed above fall back to the system's own message, converted from UTF-8 to GBK
  // like every other log text.
  return utf8_to_gbk(error.message());
}

// A whole log line, with its line break; the photo reasons around it have none, since photo_failed
// and photo_not_written add the break after the reason.
Text stopped_disk_full() { return gbk("磁盘空间不足，下载停止：其余的照片不再下载\r\n"); }

Text album_data_cut_short(const Text& album_name) {
  return gbk("相册《") + album_name + gbk("》的相册数据在结束前中断，其后的照片未能列出\r\n");
}

Text blank_photo_entry() { return gbk("相册数据中的照片地址为空"); }

Text empty_answer() { return gbk("应答为空"); }

Text not_a_picture() { return gbk("不是图片"); }

Text incomplete_picture() { return gbk("内容不完整"); }

}  // namespace tamberlo::download_log
