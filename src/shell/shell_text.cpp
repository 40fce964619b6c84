// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell_text.h"

#include "text/encoding.h"

namespace tamberlo {

QString to_qt(std::string_view local) { return QString::fromStdString(gbk_to_utf8(local)); }

std::string to_gbk(const QString& text) { return utf8_to_gbk(text.toStdString()); }

}  // namespace tamberlo
