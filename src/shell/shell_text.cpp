// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell_text.h"

#include "text/encoding.h"

namespace tamberlo {

// Converted to UTF-8 first, as fromStdString reads UTF-8.
QString to_qt(std::string_view gbk_text) { return QString::fromStdString(gbk_to_utf8(gbk_text)); }

// toStdString gives UTF-8, which is then made GBK.
std::string to_gbk(const QString& text) { return utf8_to_gbk(text.toStdString()); }

}  // namespace tamberlo
