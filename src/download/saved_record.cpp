// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/saved_record.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "download/sha256.h"
#include "text/control_characters.h"

namespace tamberlo {
namespace {

// The first line, so that a file that merely carries the name is never read as a record.
constexpr std::string_view kHeader = "tamberlo saved photos 1\n";

// The file names the download gives ("12_345.jpg"), nothing that could lead out of the folder.
bool plain_file_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos && !holds_control_character(name);
}

bool parse_size(std::string_view text, std::uintmax_t& size) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size();
}

// "size TAB file name TAB photo path TAB SHA-256"; lines written before the record kept digests
// end with the photo path. A photo path holds no tab, so a third tab starts the digest.
bool parse_line(std::string_view line, SavedPhotoEntry& entry) {
  const auto first_tab = line.find('\t');
  if (first_tab == std::string_view::npos) return false;
  const auto second_tab = line.find('\t', first_tab + 1);
  if (second_tab == std::string_view::npos) return false;
  const std::string_view name = line.substr(first_tab + 1, second_tab - first_tab - 1);
  std::string_view path = line.substr(second_tab + 1);
  if (const auto third_tab = path.find('\t'); third_tab != std::string_view::npos) {
    const std::string_view digest = path.substr(third_tab + 1);
    if (!is_sha256_hex(digest)) return false;
    entry.sha256 = std::string(digest);
    path = path.substr(0, third_tab);
  }
  if (!parse_size(line.substr(0, first_tab), entry.size) || !plain_file_name(name) ||
      path.empty() || holds_control_character(path)) {
    return false;
  }
  entry.file_name = std::string(name);
  entry.photo_path = Text(path);
  return true;
}

SavedRecord damaged(std::string problem) {
  SavedRecord record;
  record.damaged = true;
  record.problem = std::move(problem);
  return record;
}

}  // namespace

std::string saved_record_line(const SavedPhotoEntry& entry) {
  if (!plain_file_name(entry.file_name) || entry.photo_path.empty() ||
      holds_control_character(entry.photo_path) ||
      (!entry.sha256.empty() && !is_sha256_hex(entry.sha256))) {
    return {};
  }
  std::string line = std::to_string(entry.size) + '\t' + entry.file_name + '\t' + entry.photo_path;
  if (!entry.sha256.empty()) line += '\t' + entry.sha256;
  return line + '\n';
}

SavedRecord read_saved_record(const std::filesystem::path& folder) {
  const ReadOutcome<std::string> read =
      read_plain_file(folder / kSavedRecordName, kSavedRecordMaxBytes);
  if (!read) {
    switch (read.kind()) {
      case ReadFailure::missing:
        return {};
      case ReadFailure::not_regular:
        return damaged("not a regular file");
      case ReadFailure::too_large:
        return damaged("too large");
      case ReadFailure::failed:
        break;
    }
    return damaged("cannot be read: " + read.reason());
  }
  const std::string& content = *read;
  if (content.empty()) return {};
  if (!content.starts_with(kHeader)) {
    // Cut short while its first line was written: nothing was recorded yet.
    if (kHeader.starts_with(content)) {
      SavedRecord record;
      record.cut_short = true;
      return record;
    }
    return damaged("not a record of saved photos");
  }
  SavedRecord record;
  record.present = true;
  std::string_view rest = std::string_view(content).substr(kHeader.size());
  int line_number = 1;
  while (!rest.empty()) {
    ++line_number;
    const auto end = rest.find('\n');
    if (end == std::string_view::npos) {
      record.cut_short = true;  // the last line, cut short
      break;
    }
    SavedPhotoEntry entry;
    if (parse_line(rest.substr(0, end), entry)) {
      record.entries.push_back(std::move(entry));
    } else if (record.bad_lines++ == 0) {
      // Only this line's photo is fetched again, not the whole album beside the old files.
      record.problem = "line " + std::to_string(line_number) + " is no entry";
    }
    rest.remove_prefix(end + 1);
  }
  return record;
}

const SavedPhotoEntry* saved_entry_of(const SavedRecord& record,
                                      const std::filesystem::path& folder,
                                      std::string_view photo_path) {
  if (record.damaged) return nullptr;
  const SavedPhotoEntry* found = nullptr;
  for (const SavedPhotoEntry& entry : record.entries) {
    if (entry.photo_path != photo_path) continue;
    if (found != nullptr && (!found->sha256.empty() || entry.sha256.empty())) continue;
    const std::filesystem::path file = folder / entry.file_name;
    std::error_code error;
    // A file the user deleted, cut short or replaced by something else is fetched again.
    if (std::filesystem::is_regular_file(file, error) &&
        std::filesystem::file_size(file, error) == entry.size && !error) {
      found = &entry;
    }
  }
  return found;
}

SavedRecordWriter::SavedRecordWriter(const std::filesystem::path& folder,
                                     const SavedRecord& as_read)
    : path_(folder / kSavedRecordName),
      must_rewrite_(as_read.damaged || as_read.cut_short || as_read.bad_lines > 0 ||
                    !as_read.present) {
  if (!must_rewrite_) return;
  rewrite_ = std::string(kHeader);
  if (as_read.damaged) return;
  for (const SavedPhotoEntry& entry : as_read.entries) rewrite_ += saved_record_line(entry);
}

WriteOutcome SavedRecordWriter::open() {
  // Written whole beside it, then put in its place: a crash leaves the old or the new, and a
  // record is never without its first line.
  if (must_rewrite_) {
    if (WriteOutcome replaced = replace_plain_file(path_, rewrite_); !replaced) return replaced;
    must_rewrite_ = false;
  }
  return file_.open(path_);
}

WriteOutcome SavedRecordWriter::append(const SavedPhotoEntry& entry) {
  const std::string line = saved_record_line(entry);
  if (line.empty()) return write_failure(std::make_error_code(std::errc::invalid_argument));
  if (!file_.is_open()) {
    if (WriteOutcome opened = open(); !opened) return opened;
  }
  // Handed over at once: a run killed after this photo still finds it recorded.
  WriteOutcome appended = file_.append(line);
  if (!appended) file_.close();
  return appended;
}

}  // namespace tamberlo
