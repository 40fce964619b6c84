// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "files/guarded_write.h"
#include "text/text.h"

// The record an album folder keeps of the photos saved into it, so that a later run can pass
// over what is already there. One line per saved photo, appended once the photo's file is in
// place: its path on the service (its identity, whatever number it has in the album today), the
// file name, the size written and the bytes' SHA-256 (lines written before the record kept
// digests have none; they stay good). Each album's download keeps its own folder's record.
namespace tamberlo {

inline constexpr char kSavedRecordName[] = ".tamberlo-saved-photos";

struct SavedPhotoEntry {
  Text photo_path;        // GBK, as the album data names it
  std::string file_name;  // in the album folder
  std::uintmax_t size = 0;
  std::string sha256;  // 64 lowercase hex digits; empty in an older line
};

struct SavedRecord {
  std::vector<SavedPhotoEntry> entries;  // in the order saved
  bool damaged = false;                  // no record at all can be read from it: not used
  std::string problem;                   // for a damaged record, UTF-8
  bool cut_short = false;                // its last line was cut short and is left out
  int bad_lines = 0;                     // lines that are no entry, left out
  bool present = false;                  // the folder has a record with its first line whole
};

// Far more than the longest album's record; a larger file is no record of ours.
inline constexpr std::uintmax_t kSavedRecordMaxBytes = 64u << 20;

// The folder's record; none at all gives an empty one. Only a regular file is read (never
// through a symlink); anything else under the name is a damaged record. A line that is no
// entry costs that line only; a last line cut short (the run was killed while writing it) is
// left out too: their photos are simply fetched again.
SavedRecord read_saved_record(const std::filesystem::path& folder);

// The entry of this photo whose file is still there with the size recorded, or null. Of
// several such entries (an older line and one written again with its digest) one that
// carries a digest is taken.
const SavedPhotoEntry* saved_entry_of(const SavedRecord& record,
                                      const std::filesystem::path& folder,
                                      std::string_view photo_path);

// Appends entries to a folder's record.
class SavedRecordWriter final {
 public:
  // A damaged record is replaced by an empty one, a record cut short or with bad lines by its
  // whole entries, a missing one by its first line, before the first entry is added; the
  // replacement is put in place whole, so the folder never holds half a record.
  SavedRecordWriter(const std::filesystem::path& folder, const SavedRecord& as_read);
  // Every byte of the line handed to the system before it returns; a failure when the record
  // cannot be written.
  WriteOutcome append(const SavedPhotoEntry& entry);

 private:
  WriteOutcome open();

  std::filesystem::path path_;
  std::string rewrite_;  // the record's new content, when it must be replaced first
  bool must_rewrite_ = false;
  AppendOnlyFile file_;
};

// The line an entry is kept as, "\n" included; empty for an entry no line can hold.
std::string saved_record_line(const SavedPhotoEntry& entry);

}  // namespace tamberlo
