// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "files/bounded_read.h"
#include "files/file_handle.h"

// Writing the files a backup keeps beside its photos (the record of saved photos, album.json,
// owner.json, the pages and thumbnails) so that nothing planted in the folder can make a run
// hang, crash or write elsewhere: a symlink is never followed, and a new file is always created
// afresh. They are read back with read_plain_file (files/bounded_read.h). The operating
// system's side is in guarded_write_posix.cpp and guarded_write_windows.cpp.
namespace tamberlo {

// A write's outcome: a failure's kind is the system's error, which callers put in their own
// words (its reason is the system's).
using WriteOutcome = Outcome<void, std::error_code>;
inline Failure<std::error_code> write_failure(std::error_code error) {
  return failure(error, error.message());
}

// True when a symlink (on Windows any reparse point, a junction too) stands under the name.
bool is_link(const std::filesystem::path& path);

// Makes the folder unless a real folder is there already. A symlink under its name is refused
// with std::errc::too_many_symbolic_link_levels and left as it is, anything else that is no
// folder with std::errc::not_a_directory: nothing is ever written through a planted link.
WriteOutcome make_plain_folder(const std::filesystem::path& folder);

// Whether replace_plain_file waits for the bytes to reach the disk before the rename. A file
// that can be made again (a thumbnail) is not worth the wait.
enum class FileFlush { before_rename, none };

// Puts a file of exactly this content at `file`, replacing what is there: written whole and
// flushed under the name with ".new" appended (created exclusively, never through a symlink
// planted there), then moved in place, so a crash leaves the old or the new file.
WriteOutcome replace_plain_file(const std::filesystem::path& file, std::string_view content,
                                FileFlush flush = FileFlush::before_rename);

// replace_plain_file for what Tamberlo writes inside a backup beside the photos (pages,
// thumbnails): a symlink standing under the file's name, or the folder it goes in being one, is
// refused with std::errc::too_many_symbolic_link_levels and left as it is.
WriteOutcome replace_file_refusing_links(const std::filesystem::path& file,
                                         std::string_view content,
                                         FileFlush flush = FileFlush::before_rename);

// A regular file lines are appended to; a symlink or anything but a regular file is refused.
class AppendOnlyFile final {
 public:
  // The file must exist already.
  WriteOutcome open(const std::filesystem::path& file);
  bool is_open() const { return file_.is_open(); }
  // Every byte handed to the system before it returns, in one write where it can.
  WriteOutcome append(std::string_view bytes);
  void close() { file_.close(); }

 private:
  FileHandle file_;
};

}  // namespace tamberlo
