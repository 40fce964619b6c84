// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <filesystem>
#include <string>

// What "相册保存位置" names, read before a download asks the service for anything. A relative
// path would land wherever the program happened to be started from, so it is refused; an empty
// box means the default folder, and the log says so.
namespace tamberlo {

struct SaveLocation {
  std::filesystem::path root;  // empty when refused
  QString refusal;             // the message for the user when refused
  std::string log_line;        // GBK; what the log says of the location, if anything
};

SaveLocation read_save_location(const QString& typed, const QString& default_folder);

}  // namespace tamberlo
