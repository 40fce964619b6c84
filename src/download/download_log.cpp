#include "download/download_log.h"

#include <string>

#include "catalogue/gbk_literal.h"
#include "download/folder_naming.h"

namespace tamberlo::download_log {

Text chosen_albums(const DownloadPlan& plan) {
  if (plan.albums.empty()) return gbk("当前未选择任何相册") + "\r\n\r\n";
  Text numbers;
  for (const AlbumEntry& album : plan.albums) numbers += std::to_string(album.serial) + gbk("、");
  return gbk("当前被选择相册编号:") + numbers + "\r\n\r\n";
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
  if (album_name.empty()) return photo_line;
  return gbk("相册《") + album_name + gbk("》") + photo_line;
}

Text album_done(const Text& folder_name) {
  return gbk("---完成相册《") + folder_name + gbk("》下载\r\n\r\n");
}

Text batch_done() { return gbk("-------全部下载完毕--------") + "\r\n\r\n"; }

Text totals(const DownloadReport& report) {
  Text text = gbk("共保存照片") + std::to_string(report.photos_saved) + gbk("张，失败") +
              std::to_string(report.photos_failed) + gbk("张");
  if (report.albums_failed > 0) {
    text += gbk("，") + std::to_string(report.albums_failed) + gbk("个相册未能下载");
  }
  return text;
}

Text closing_message(const DownloadReport& report) {
  return gbk("全部下载完毕") + "\r\n" + totals(report);
}

Text unsafe_photo_address() { return gbk("照片地址无效"); }

Text no_answer(const Text& why) {
  Text reason = gbk("无应答");
  if (!why.empty()) reason += gbk("（") + why + gbk("）");
  return reason;
}

Text status_reason(int status) { return gbk("HTTP状态码 ") + std::to_string(status); }

Text empty_answer() { return gbk("应答为空"); }

Text not_a_picture() { return gbk("不是图片"); }

Text incomplete_picture() { return gbk("内容不完整"); }

}  // namespace tamberlo::download_log
