// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/input_file.h"

#include "download/download_log.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo::pages {

// Read gives an empty text; only failed, which breaks out of the switch, adds the system error's
// message, while the other outcomes give a fixed reason after the name.
std::string read_problem(PlainFileRead outcome, std::string_view what,
                         const std::error_code& error) {
  const std::string name(what);
  switch (outcome) {
    case PlainFileRead::read:
      return {};
    case PlainFileRead::missing:
      return "找不到" + name;
    case PlainFileRead::not_regular:
      return name + "不是普通文件";
    case PlainFileRead::too_large:
      return name + "过大";
    case PlainFileRead::failed:
      break;
  }
  return name + "无法读取：" + error.message();
}

// Only the file's name is shown, and the download log's reason is GBK text, so it is turned into
// UTF-8 for the pages.
std::string write_problem(const std::filesystem::path& file, const std::error_code& error) {
  return utf8_from_path(file.filename()) + " 无法写入：" +
         gbk_to_utf8(download_log::file_reason(error));
}

}  // namespace tamberlo::pages
