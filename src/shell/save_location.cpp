// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/save_location.h"

#include "download/download_log.h"
#include "download/folder_naming.h"
#include "shell/shell_text.h"

namespace tamberlo {

SaveLocation read_save_location(const QString& typed, const QString& default_folder) {
  SaveLocation location;
  // A box holding only blanks counts as empty too and takes the default folder. Only this path
  // fills log_line, so a typed location leaves log_line empty.
  if (typed.trimmed().isEmpty()) {
    location.root = path_from_gbk(to_gbk(default_folder));
    location.log_line = download_log::default_save_location(location.root);
    return location;
  }
  const std::filesystem::path path = path_from_gbk(to_gbk(typed));
  // The typed text passes through GBK before it becomes a path. A relative entry such as "photos"
  // leaves root empty and sets refusal instead.
  if (!path.is_absolute()) {
    location.refusal = QString::fromUtf8("相册保存位置“") + typed +
                       QString::fromUtf8(
                           "”不是完整的路径，请填写完整的文件夹路径，"
                           "或按“选择存放位置”选择文件夹");
    return location;
  }
  location.root = path;
  return location;
}

}  // namespace tamberlo
