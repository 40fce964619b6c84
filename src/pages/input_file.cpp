// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/input_file.h"

namespace tamberlo::pages {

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

}  // namespace tamberlo::pages
