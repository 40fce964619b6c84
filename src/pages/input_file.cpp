// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/input_file.h"

#include "download/download_log.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo::pages {

std::string read_problem(const Failure<ReadFailure>& failed, std::string_view what) {
  const std::string name(what);
  switch (failed.kind) {
    case ReadFailure::missing:
      return "找不到" + name;
    case ReadFailure::not_regular:
      return name + "不是普通文件";
    case ReadFailure::too_large:
      return name + "过大";
    case ReadFailure::failed:
      break;
  }
  return name + "无法读取：" + failed.reason;
}

std::string write_problem(const std::filesystem::path& file, const std::error_code& error) {
  return utf8_from_path(file.filename()) + " 无法写入：" +
         gbk_to_utf8(download_log::file_reason(error));
}

}  // namespace tamberlo::pages
