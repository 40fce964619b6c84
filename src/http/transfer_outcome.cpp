// SPDX-License-Identifier: GPL-3.0-or-later
#include "http/transfer_outcome.h"

#include <cstddef>
#include <iterator>

#include "text/encoding.h"

namespace tamberlo {

Text failure_text(TransferError error) {
  if (error == TransferError::none) return {};
  // In the order of TransferError, from bad_address on.
  static constexpr const char* kWords[] = {
      "地址无效", "找不到主机",     "连接被拒绝",   "连接中断",       "超时",   "速度过慢",
      "应答过大", "重定向次数过多", "不允许的协议", "应答内容被拒收", "已取消", "请求失败",
  };
  static_assert(std::size(kWords) == static_cast<std::size_t>(TransferError::other));
  return utf8_to_gbk(kWords[static_cast<std::size_t>(error) - 1]);
}

}  // namespace tamberlo
