// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/check_json.h"

#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>

#include "backup/backup_check.h"
#include "backup/backup_log.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

using ordered = nlohmann::ordered_json;

// Same table pattern as the fault words: the static_assert ties its length to the last verdict.
const char* verdict_word(CheckVerdict verdict) {
  // In the order of CheckVerdict.
  static constexpr const char* kWords[] = {"whole", "damaged", "no_backup", "incomplete",
                                           "stopped"};
  static_assert(std::size(kWords) == static_cast<std::size_t>(CheckVerdict::stopped) + 1);
  return kWords[static_cast<std::size_t>(verdict)];
}

// An album with a fault was not checked against anything; otherwise it was checked against the
// saved-photo record or album.json.
const char* checked_against(const AlbumCheck& album) {
  if (album.fault != AlbumFault::none) return "nothing";
  return album.from_record ? "saved_photo_record" : "album_data";
}

// Album-level findings get a null "file" and no sizes. expected_size comes with every photo
// finding, found_size only with size_changed. The GBK line goes back to UTF-8 for JSON.
ordered finding_json(const backup_log::FindingLine& finding) {
  ordered entry = {
      {"album", finding.album->name.bytes},
      {"folder", utf8_from_path(finding.album->folder)},
      {"file", finding.photo != nullptr ? ordered(finding.photo->file.bytes) : ordered(nullptr)},
      {"kind", finding.kind},
      {"message", gbk_to_utf8(finding.line)},
  };
  if (finding.photo != nullptr) {
    entry["expected_size"] = finding.photo->expected_size;
    if (finding.photo->fault == PhotoFault::size_changed) {
      entry["found_size"] = finding.photo->found_size;
    }
  }
  return entry;
}

// "message" is the same text the log shows for the album, converted to UTF-8.
ordered album_json(const AlbumCheck& album) {
  return {
      {"album", album.name.bytes},
      {"folder", utf8_from_path(album.folder)},
      {"whole", album.whole()},
      {"checked_against", checked_against(album)},
      {"photos_checked", album.photos_checked},
      {"photos_failed_at_download", album.photos_failed_at_download},
      {"message", gbk_to_utf8(backup_log::album_check_line(album))},
  };
}

}  // namespace

// Findings come from finding_lines, so the JSON and the text log list the same things in the same
// order; their pointers are used only while check is in scope.
std::string backup_check_json(const BackupCheck& check, const std::filesystem::path& folder) {
  ordered findings = ordered::array();
  for (const backup_log::FindingLine& finding : backup_log::finding_lines(check)) {
    findings.push_back(finding_json(finding));
  }
  ordered albums = ordered::array();
  for (const AlbumCheck& album : check.albums) albums.push_back(album_json(album));
  // "albums_not_whole" is this count minus albums_whole(), as in the text total.
  const int album_count = static_cast<int>(check.albums.size());
  const ordered document = {
      {"folder", utf8_from_path(folder)},
      {"verdict", verdict_word(check.verdict())},
      {"findings", findings},
      {"albums", albums},
      {"total",
       {
           {"albums", album_count},
           {"albums_whole", check.albums_whole()},
           {"albums_not_whole", album_count - check.albums_whole()},
           {"photos_checked", check.photos_checked},
           {"bytes_checked", check.bytes_checked},
           {"photos_failed_at_download", check.photos_failed_at_download()},
           {"message", gbk_to_utf8(backup_log::check_total(check))},
       }},
  };
  // Names from the disk may hold bytes that are no UTF-8: replaced, so every reader takes it.
  return document.dump(2, ' ', false, ordered::error_handler_t::replace) + "\n";
}

}  // namespace tamberlo
