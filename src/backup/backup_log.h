// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backup/owner_manifest.h"
#include "text/text.h"

// The texts of album manifests, of the backup check and of its repair, shared by both front ends.
// GBK; the check's lines come without a line end, each front end ends them its own way.
namespace tamberlo {

struct AlbumCheck;
struct BackupCheck;
struct PhotoFinding;

namespace backup_log {

// A whole log line, "\r\n" included.
Text album_manifest_not_written(const std::filesystem::path& file, const Text& why);
// A damaged album.json (or anything planted under its name) moved aside; a new one is written.
Text album_manifest_set_aside(const std::filesystem::path& file, const Text& problem,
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

// One thing the check found wrong: the album, the file when it is a photo's, what is wrong.
struct FindingLine {
  const AlbumCheck* album = nullptr;
  const PhotoFinding* photo = nullptr;  // null for what is wrong with the album as a whole
  std::string kind;                     // a word for scripts ("missing", "no_album_data", ...)
  Text line;                            // "春游3：2_7.jpg 缺失"
};
std::vector<FindingLine> finding_lines(const BackupCheck& check);

// "<album>：完好，已检查 3 张照片", or how many things are wrong with it.
Text album_check_line(const AlbumCheck& album);
// The albums and photos checked and how many albums are whole.
Text check_total(const BackupCheck& check);
// Every line of a check's result: one per finding, one per album, then the total.
std::vector<Text> check_lines(const BackupCheck& check);
// The folder holds no album manifest and no record of saved photos, nor does any folder in it.
Text no_backup(const std::filesystem::path& folder);
// The check of the owner folder begins.
Text check_starting(const std::filesystem::path& folder);
// The check was stopped before it had read every photo.
Text check_stopped();

// The repair: what is fetched again, each photo's outcome, the total.
Text repair_starting(int photos);
Text photo_repaired(const AlbumCheck& album, const PhotoFinding& photo,
                    const std::filesystem::path& set_aside);
Text photo_not_repaired(const AlbumCheck& album, const PhotoFinding& photo, const Text& why);
Text repair_total(int repaired, int not_repaired);
// The window's question after a check that found photos to fetch again: whether to repair them.
Text repair_offer(int photos);
// Reasons a photo could not be repaired.
Text no_recorded_source();
Text source_not_on_image_hosts();
Text photo_differs_on_service();
Text not_set_aside(const Text& why);
Text not_put_back(const Text& why);
Text repair_cancelled();

}  // namespace backup_log
}  // namespace tamberlo
