// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "text/text.h"

// The record an album folder keeps of the photos saved into it, so that a later run can pass
// over what is already there. One line per saved photo, appended once the photo's file is in
// place: its path on the service (its identity, whatever number it has in the album today), the
// file name and the size written. Each album's download keeps its own folder's record.
namespace tamberlo {

inline constexpr char kSavedRecordName[] = ".tamberlo-saved-photos";

struct SavedPhotoEntry {
  Text photo_path;        // GBK, as the album data names it
  std::string file_name;  // in the album folder
  std::uintmax_t size = 0;
};

struct SavedRecord {
  std::vector<SavedPhotoEntry> entries;  // in the order saved
  bool damaged = false;                  // a line that is no entry: the record is not used
  std::string problem;                   // for a damaged record, UTF-8
  bool cut_short = false;                // its last line was cut short and is left out
};

// The folder's record; none at all gives an empty one. A last line cut short (the run was
// killed while writing it) is left out: its photo is simply fetched again.
SavedRecord read_saved_record(const std::filesystem::path& folder);

// A saved file of this photo that is still there with the size recorded, or an empty path.
std::filesystem::path saved_file_of(const SavedRecord& record, const std::filesystem::path& folder,
                                    std::string_view photo_path);

// Appends entries to a folder's record.
class SavedRecordWriter final {
 public:
  // A damaged record is replaced by an empty one, a record cut short by its whole entries,
  // before the first entry is added; the replacement never leaves the folder without a
  // readable record.
  SavedRecordWriter(const std::filesystem::path& folder, const SavedRecord& as_read);
  // Every byte of the line handed to the system before it returns; false with the reason when
  // the record cannot be written.
  bool append(const SavedPhotoEntry& entry, std::error_code& error);

 private:
  bool open(std::error_code& error);

  std::filesystem::path path_;
  std::string rewrite_;  // the record's new content, when it must be replaced first
  bool must_rewrite_ = false;
  std::ofstream stream_;
};

// The line an entry is kept as, "\n" included; empty for an entry no line can hold.
std::string saved_record_line(const SavedPhotoEntry& entry);

}  // namespace tamberlo
