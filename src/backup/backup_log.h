// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "text/text.h"

// The texts of album data and of the backup check, shared by both front ends. GBK; the check's
// lines come without a line end, each front end ends them its own way.
namespace tamberlo {

struct AlbumCheck;
struct BackupCheck;

namespace backup_log {

// A whole log line, "\r\n" included.
Text album_data_not_written(const std::filesystem::path& file, const Text& why);

// "<album folder>: ok", or what is missing or changed, naming the files.
Text album_check_line(const AlbumCheck& album);
// The albums and photos checked and how many albums are whole.
Text check_total(const BackupCheck& check);
// The folder holds no album data and no record of saved photos, nor does any folder in it.
Text no_backup(const std::filesystem::path& folder);
// The check of the owner folder begins (the window's log).
Text check_starting(const std::filesystem::path& folder);

}  // namespace backup_log
}  // namespace tamberlo
