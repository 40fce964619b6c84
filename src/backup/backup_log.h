// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "backup/owner_manifest.h"

#include "text/text.h"

// The texts of album data and of the backup check, shared by both front ends. GBK; the check's
// lines come without a line end, each front end ends them its own way.
namespace tamberlo {

struct AlbumCheck;
struct BackupCheck;

namespace backup_log {

// A whole log line, "\r\n" included.
Text album_data_not_written(const std::filesystem::path& file, const Text& why);
// A damaged album.json (or anything planted under its name) moved aside; a new one is written.
Text album_data_set_aside(const std::filesystem::path& file, const Text& problem,
                          const std::filesystem::path& aside);
// owner.json was damaged: moved aside and made again from the album folders.
Text owner_manifest_rebuilt(const std::filesystem::path& file, const Text& problem,
                            const std::filesystem::path& aside);
// owner.json was damaged and could not be moved aside: it is left as it is, not written over.
Text owner_manifest_not_set_aside(const std::filesystem::path& file, const Text& problem,
                                  const Text& why);
Text owner_manifest_not_written(const std::filesystem::path& file, const Text& why);
// What this backup changed against the one before: per album (its name now, GBK) what its
// download changed; the albums the owner's whole list no longer names (name, folder). Whole
// lines; "no change" when both are empty.
Text changes_since_last_backup(const std::vector<std::pair<Text, AlbumChanges>>& albums,
                               const std::vector<std::pair<Text, Text>>& missing);
// The changes of one album in a few words, e.g. "新保存 1 张照片，2 张照片已不在服务上（仍保留）".
Text album_changes_text(const AlbumChanges& changes);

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
