// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "download/photo_body.h"
#include "download/sha256.h"
#include "http/http_request.h"
#include "text/text.h"

namespace tamberlo {

class PartFiles;

// Draws the random part of a photo file name, 1 to 2000.
using SuffixSource = std::function<int()>;
SuffixSource clock_suffix_source();

// "j_R.jpg": the photo number and the random suffix, neither padded.
std::string photo_file_name(int photo_number, int suffix);

struct SavedPhoto {
  bool saved = false;
  std::filesystem::path path;  // the file written, or the one that was meant when it failed
  std::error_code error;       // the system's reason when it failed
  std::uintmax_t size = 0;     // the bytes written, when saved
  std::string sha256;          // their SHA-256 (64 hex digits), when saved
};

class TemporaryPhotoFile;
class IncomingPhoto;

// A photo written in full under a temporary name in its album folder, not yet under its own
// name. Dropped without being placed, it takes its temporary file with it.
class StagedPhoto final {
 public:
  StagedPhoto();
  StagedPhoto(StagedPhoto&&) noexcept;
  StagedPhoto& operator=(StagedPhoto&&) noexcept;
  ~StagedPhoto();

  std::uintmax_t size() const { return size_; }
  const std::string& sha256() const { return sha256_; }  // empty when it could not be staged

 private:
  friend StagedPhoto stage_photo(const std::filesystem::path&, std::string_view);
  friend SavedPhoto place_photo(StagedPhoto, int, const SuffixSource&);
  friend SavedPhoto place_photo_as(StagedPhoto, const std::filesystem::path&);
  friend StagedPhoto finish_photo(IncomingPhoto);
  friend std::filesystem::path file_with_same_bytes(const std::vector<std::filesystem::path>&,
                                                    const StagedPhoto&);
  std::filesystem::path folder_;
  std::unique_ptr<TemporaryPhotoFile> file_;
  std::uintmax_t size_ = 0;
  std::string sha256_;
};

// Writes every byte of the photo to a temporary file in the folder, taking their SHA-256. The
// file is made known to no downloader's PartFiles.
StagedPhoto stage_photo(const std::filesystem::path& folder, std::string_view body);

// Bytes of a photo's body kept in memory before its temporary file is made: a photo of the usual
// size reaches the disk during the pause after its request, while a larger body
// goes to the disk as it arrives and is never held whole.
inline constexpr std::size_t kHeldPhotoBytes = std::size_t{1} << 20;

// A photo's body as it arrives (the body sink of the photo's request): held in memory up to a
// limit, beyond it written to a temporary file in its album folder as it comes, so that no body
// is ever held whole in memory. A body whose leading bytes are no picture's is refused at once,
// as is the rest of a body the file cannot take. Dropped, it takes its temporary file with it.
// The file is made known to `parts` (null: to none) while it exists.
class IncomingPhoto final : public BodySink {
 public:
  IncomingPhoto(std::filesystem::path folder, PartFiles* parts,
                std::size_t held_limit = kHeldPhotoBytes);
  IncomingPhoto(IncomingPhoto&&) noexcept;
  IncomingPhoto& operator=(IncomingPhoto&&) noexcept;
  ~IncomingPhoto() override;

  bool take(std::string_view bytes) override;
  // What the bytes received so far are, as a whole.
  PhotoBody body() const { return check_.result(); }
  std::uintmax_t size() const { return check_.size(); }
  // The file could not be made or could not take bytes: what was refused was refused for that.
  bool write_failed() const { return write_failed_; }

 private:
  friend StagedPhoto finish_photo(IncomingPhoto);
  std::filesystem::path folder_;
  PartFiles* parts_;
  std::size_t held_limit_;
  std::string held_;  // the body so far, while no file is made
  std::unique_ptr<TemporaryPhotoFile> file_;
  PhotoBodyCheck check_;
  Sha256 hash_;  // of the bytes written, taken as they pass
  bool write_failed_ = false;
};

// Writes what was held in memory, flushes the received bytes to the disk and closes the file:
// staged as by stage_photo, or telling why not (place_photo reports it).
StagedPhoto finish_photo(IncomingPhoto incoming);

// Moves a staged photo to "j_R.jpg" in its folder. An existing file is never replaced: a name
// already taken draws another suffix. A photo that could not be staged reports why, under the
// name it was meant to have. The photo's bytes are on the disk before it gets its name, so a
// power loss leaves the whole photo or none; its name is made durable by flush_photo_names.
SavedPhoto place_photo(StagedPhoto staged, int photo_number, const SuffixSource& draw_suffix);

// Moves a staged photo to exactly this name in its folder (a photo put back where the backup
// recorded it); nothing standing under the name is replaced.
SavedPhoto place_photo_as(StagedPhoto staged, const std::filesystem::path& file);

// Moves a name (a file, a folder, a symlink as itself, never what it leads to) to `target`
// unless something stands there already. The system's side is in photo_file_posix.cpp.
bool move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& target,
                            std::error_code& error);

// Makes the names given in the folder so far durable (flushes the folder itself). Once per
// album is enough: a name not yet flushed can only be lost with its photo, never half a photo.
void flush_photo_names(const std::filesystem::path& folder);

// The photo files "j_R.jpg" in the folder by photo number j, listed once per album: the files
// an earlier run saved, whatever its record says. Symlinks and anything but a regular file are
// passed over.
using PhotoFilesByNumber = std::map<int, std::vector<std::filesystem::path>>;
PhotoFilesByNumber photo_files_by_number(const std::filesystem::path& folder);

// The one of these files that holds exactly the staged photo's bytes, or an empty path.
std::filesystem::path file_with_same_bytes(const std::vector<std::filesystem::path>& files,
                                           const StagedPhoto& staged);

}  // namespace tamberlo
