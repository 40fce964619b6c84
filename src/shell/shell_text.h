// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <string_view>

// The window speaks UTF-16, the engines GBK: every text crosses here.
namespace tamberlo {

QString to_qt(std::string_view gbk_text);
std::string to_gbk(const QString& text);

}  // namespace tamberlo
