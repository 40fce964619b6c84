// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/backup_check.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>

#include "backup/album_manifest.h"
#include "backup/owner_manifest.h"
#include "backup/photo_structure.h"
#include "catalogue/album_protocol.h"
#include "download/saved_record.h"
#include "download/sha256.h"
#include "files/guarded_write.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;

// What a record says of one photo: a digest only where the record kept one.
struct ExpectedPhoto {
  // The file name as the record gives it, read as a name in the album folder and never as a path.
  std::string file;
  std::uintmax_t size = 0;
  // Empty when the saved-photo record kept no digest: then only size and structure are compared.
  std::string sha256;
  Text source;
};

struct AlbumPlan {
  AlbumCheck check;
  std::vector<ExpectedPhoto> photos;
  // Sized to `photos` once the plan is made, so each job writes only its own slot; nullopt stays
  // for a whole photo or one the stop left unread.
  std::vector<std::optional<PhotoFinding>> findings;  // one slot per photo, filled by workers
};

// Anything under the name counts, a symlink too: what it is, the reading tells.
bool name_taken(const fs::path& file) {
  std::error_code error;
  // An error from symlink_status counts as not taken, so an unreadable name is treated like an
  // absent one.
  return fs::symlink_status(file, error).type() != fs::file_type::not_found && !error;
}

bool has_records(const fs::path& folder) {
  // Either record makes a folder an album folder; which one is usable is decided later, in
  // plan_album.
  return name_taken(folder / kAlbumManifestName) || name_taken(folder / kSavedRecordName);
}

// The folders a backup keeps its albums (or owners) in: never through a symlink, which could
// lead anywhere, and never the hidden folders the program keeps for itself.
std::vector<fs::path> plain_subfolders(const fs::path& folder) {
  std::vector<fs::path> folders;
  std::error_code error;
  // A folder that cannot be listed gives no subfolders rather than a failure.
  fs::directory_iterator entries(folder, error);
  if (error) return folders;
  for (const auto& entry : entries) {
    // is_symlink is asked first so a symlink to a folder is skipped, not followed.
    if (entry.is_symlink(error) || !entry.is_directory(error)) continue;
    if (entry.path().filename().native().starts_with('.')) continue;
    folders.push_back(entry.path());
  }
  // Sorted so albums and owners come out by name on every system, whatever order the directory
  // gives.
  std::sort(folders.begin(), folders.end());
  return folders;
}

bool is_owner_folder(const fs::path& folder) {
  if (name_taken(folder / kOwnerManifestName)) return true;
  const std::vector<fs::path> albums = plain_subfolders(folder);
  // With no owner.json, one subfolder holding either record is enough to make this an owner
  // folder.
  return std::any_of(albums.begin(), albums.end(), has_records);
}

void plan_from_album_manifest(const AlbumManifest& data, AlbumPlan& plan) {
  for (const AlbumManifestPhoto& photo : data.photos) {
    if (photo.failed) {
      // Failed photos have no file to read: they are only counted, and later make the verdict
      // incomplete.
      ++plan.check.photos_failed_at_download;
      continue;
    }
    plan.photos.push_back({photo.file, photo.size, photo.sha256, utf8_to_gbk(photo.source)});
  }
}

void plan_from_record(const fs::path& folder, const ServiceHosts& hosts, AlbumPlan& plan) {
  plan.check.from_record = true;
  // A photo saved again has a later line: the last line naming a file tells it.
  const SavedRecord record = read_saved_record(folder);
  for (const SavedPhotoEntry& entry : record.entries) {
    const auto same =
        std::find_if(plan.photos.begin(), plan.photos.end(),
                     [&](const ExpectedPhoto& p) { return p.file == entry.file_name; });
    // A record line without a digest keeps an empty sha256, so that photo gets no content check.
    ExpectedPhoto expected{entry.file_name, entry.size, entry.sha256,
                           photo_address(hosts, entry.photo_path)};
    if (same == plan.photos.end()) {
      plan.photos.push_back(std::move(expected));
    } else if (!expected.sha256.empty() || same->size != expected.size) {
      *same = std::move(expected);
    }
  }
  plan.check.record_damaged = record.damaged;
}

AlbumPlan plan_album(const fs::path& folder, const std::string& name, const ServiceHosts& hosts) {
  AlbumPlan plan;
  plan.check.folder = folder;
  plan.check.name = Utf8Text{name};
  if (!has_records(folder)) {
    plan.check.fault = AlbumFault::no_records;
    return plan;
  }
  const KeptFileOutcome<AlbumManifest> data = read_album_manifest(folder);
  if (data) {
    plan_from_album_manifest(*data, plan);
  } else {
    // Only an unusable album.json is told as a problem; for other failure kinds the record is used
    // with no problem noted.
    if (data.kind() == KeptFileFailure::unusable) plan.check.data_problem = Utf8Text{data.reason()};
    plan_from_record(folder, hosts, plan);
  }
  // Counts photos planned for reading, failed downloads excluded.
  plan.check.photos_checked = static_cast<int>(plan.photos.size());
  plan.findings.resize(plan.photos.size());
  return plan;
}

// An album the owner's manifest names whose folder is gone: nothing to read, a finding.
AlbumPlan missing_album(const fs::path& folder, const std::string& name) {
  AlbumPlan plan;
  plan.check.folder = folder;
  plan.check.name = Utf8Text{name};
  plan.check.fault = AlbumFault::folder_missing;
  return plan;
}

// Every album folder of an owner folder, and every album its manifest names whose folder is
// gone, by folder name; `prefix` names the owner where several are checked.
void plan_owner(const fs::path& owner, const std::string& prefix, const ServiceHosts& hosts,
                std::vector<AlbumPlan>& plans) {
  // Collected apart from `plans` so this owner's albums can be sorted among themselves before
  // being appended.
  std::vector<AlbumPlan> albums;
  const std::vector<fs::path> folders = plain_subfolders(owner);
  for (const fs::path& album : folders) {
    albums.push_back(plan_album(album, prefix + utf8_from_path(album.filename()), hosts));
  }
  const KeptFileOutcome<OwnerManifest> manifest = read_owner_manifest(owner);
  const std::vector<OwnerAlbum> none;
  // A missing or unreadable owner.json gives no names, so only folders on disk are planned.
  for (const OwnerAlbum& album : manifest ? manifest->albums : none) {
    // A name that could climb out of the owner folder is skipped rather than looked up.
    if (!is_plain_file_name(album.folder)) continue;
    const fs::path folder = owner / path_from_utf8(album.folder);
    // Compared with the same owner/entry paths plain_subfolders built, so only names with no
    // folder on disk become folder_missing.
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) continue;
    albums.push_back(missing_album(folder, prefix + album.folder));
  }
  // Missing albums are sorted in among the folders found, by path.
  std::sort(albums.begin(), albums.end(), [](const AlbumPlan& one, const AlbumPlan& other) {
    return one.check.folder < other.check.folder;
  });
  std::move(albums.begin(), albums.end(), std::back_inserter(plans));
}

bool holds_owner_folder(const fs::path& folder) {
  const std::vector<fs::path> owners = plain_subfolders(folder);
  return std::any_of(owners.begin(), owners.end(), is_owner_folder);
}

std::vector<AlbumPlan> plan_check(const fs::path& folder, const ServiceHosts& hosts) {
  std::vector<AlbumPlan> plans;
  // Tried in this order: the folder is an album folder itself, then an owner folder, then a save
  // location.
  if (has_records(folder)) {
    plans.push_back(plan_album(folder, utf8_from_path(folder.filename()), hosts));
  } else if (is_owner_folder(folder)) {
    plan_owner(folder, {}, hosts, plans);
  } else {
    // A save location: each owner folder in it.
    for (const fs::path& owner : plain_subfolders(folder)) {
      if (is_owner_folder(owner)) {
        plan_owner(owner, utf8_from_path(owner.filename()) + "/", hosts, plans);
      }
    }
  }
  return plans;
}

// What a photo that could not be read is found to be.
PhotoFault fault_of(ReadFailure failed) {
  switch (failed) {
    case ReadFailure::missing:
      return PhotoFault::missing;
    case ReadFailure::not_regular:
      return PhotoFault::not_regular;
    case ReadFailure::too_large:
      // A file larger than saved was never read, so it is told as a size change, with the size it
      // was found at.
      return PhotoFault::size_changed;
    case ReadFailure::failed:
      break;
  }
  // ReadFailure::failed, and any value outside the listed cases, maps here.
  return PhotoFault::unreadable;
}

// The photo read once, in pieces: its size, digest and structure all from the same pass.
class PhotoReading {
 public:
  PhotoReading(const ExpectedPhoto& expected, std::atomic<std::uintmax_t>& bytes_read,
               const std::atomic<bool>* stop)
      : expected_(expected), bytes_read_(bytes_read), stop_(stop) {}

  // nullopt: whole, or stopped (then *stopped is set).
  std::optional<PhotoFinding> check(const fs::path& folder, bool* stopped) {
    PhotoFinding finding;
    finding.file = Utf8Text{expected_.file};
    finding.expected_size = expected_.size;
    finding.expected_sha256 = expected_.sha256;
    finding.source = expected_.source;
    // A record name with a separator is not looked up at all.
    if (!is_plain_file_name(expected_.file)) {
      finding.fault = PhotoFault::not_regular;
      return finding;
    }
    std::uintmax_t too_large_size = 0;
    // A file larger than saved is known by its size alone: it is not read.
    const ReadOutcome<std::uintmax_t> read = read_plain_file_pieces(
        folder / path_from_utf8(expected_.file), expected_.size,
        [this](std::string_view piece) { return take(piece); }, &too_large_size);
    // Asked before the read's outcome, since a stop ends the read early and must not be told as a
    // fault.
    if (stopped_) {
      *stopped = true;
      return std::nullopt;
    }
    if (!read) {
      finding.fault = fault_of(read.kind());
      if (read.kind() == ReadFailure::too_large) finding.found_size = too_large_size;
      return finding;
    }
    const std::uintmax_t size = *read;
    if (size != expected_.size) {
      finding.fault = PhotoFault::size_changed;
      finding.found_size = size;
      return finding;
    }
    // The digest is finished only when one was recorded; hash_ was fed only then too.
    if (!expected_.sha256.empty()) {
      const Outcome<std::string> digest = hash_.finish();
      if (!digest) {
        finding.fault = PhotoFault::unreadable;
        return finding;
      }
      if (*digest != expected_.sha256) {
        finding.fault = PhotoFault::content_changed;
        return finding;
      }
    }
    // Comes last, so a photo with a wrong size or digest is told by that fault rather than by its
    // structure.
    if (walk_.result() != PhotoStructure::whole) {
      finding.fault = PhotoFault::structure_broken;
      return finding;
    }
    return std::nullopt;
  }

 private:
  bool take(std::string_view piece) {
    // Asked before every piece, so a stop takes effect within one piece even on a large photo.
    if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
      stopped_ = true;
      return false;
    }
    if (!expected_.sha256.empty()) hash_.update(piece);
    walk_.take(piece);
    // Shared by every worker's readings; counts only pieces actually taken.
    bytes_read_ += piece.size();
    return true;
  }

  // A reference: the plan's photo must outlive the reading, which holds since `plans` is not
  // resized while workers run.
  const ExpectedPhoto& expected_;
  std::atomic<std::uintmax_t>& bytes_read_;
  const std::atomic<bool>* stop_;
  Sha256 hash_;
  PhotoStructureWalk walk_;
  bool stopped_ = false;
};

}  // namespace

bool holds_backup(const fs::path& folder) {
  return has_records(folder) || is_owner_folder(folder) || holds_owner_folder(folder);
}

bool is_plain_file_name(const std::string& name) {
  // Rejects only empty names, "." and ".." and either separator.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

int BackupCheck::albums_whole() const {
  return static_cast<int>(std::count_if(albums.begin(), albums.end(),
                                        [](const AlbumCheck& album) { return album.whole(); }));
}

int BackupCheck::photos_failed_at_download() const {
  int failed = 0;
  for (const AlbumCheck& album : albums) failed += album.photos_failed_at_download;
  return failed;
}

CheckVerdict BackupCheck::verdict() const {
  // A stop outranks every other verdict, even where damage was already found.
  if (stopped) return CheckVerdict::stopped;
  if (!is_backup) return CheckVerdict::no_backup;
  if (!whole()) return CheckVerdict::damaged;
  // Failed downloads matter only once everything recorded is whole: e.g. a whole backup with 3
  // failed photos is incomplete.
  return photos_failed_at_download() > 0 ? CheckVerdict::incomplete : CheckVerdict::whole;
}

BackupCheck check_backup(const fs::path& folder, int workers, const std::atomic<bool>* stop,
                         const ServiceHosts& hosts) {
  BackupCheck result;
  std::vector<AlbumPlan> plans = plan_check(folder, hosts);
  // True even when every plan is a fault, as with an owner folder whose albums hold no records.
  result.is_backup = !plans.empty();

  struct Job {
    std::size_t album;
    std::size_t photo;
  };
  std::vector<Job> jobs;
  // Every photo of every album becomes one job, in album order; albums with a fault have no photos
  // and so no jobs.
  for (std::size_t album = 0; album < plans.size(); ++album) {
    for (std::size_t photo = 0; photo < plans[album].photos.size(); ++photo) {
      jobs.push_back({album, photo});
    }
  }
  std::atomic<std::size_t> next{0};
  std::atomic<std::uintmax_t> bytes_read{0};
  std::atomic<bool> stopped{false};
  // Each slot has one writer; the slots are read once every worker has ended.
  const auto work = [&] {
    // The atomic increment hands each job index to exactly one thread.
    for (std::size_t at = next++; at < jobs.size(); at = next++) {
      // Checked before each photo as well as between its pieces.
      if (stop != nullptr && stop->load()) {
        stopped = true;
        return;
      }
      AlbumPlan& plan = plans[jobs[at].album];
      bool photo_stopped = false;
      PhotoReading reading(plan.photos[jobs[at].photo], bytes_read, stop);
      plan.findings[jobs[at].photo] = reading.check(plan.check.folder, &photo_stopped);
      if (photo_stopped) {
        stopped = true;
        return;
      }
    }
  };
  std::vector<std::jthread> helpers;
  // The caller's thread is one of the workers: workers=4 with 2 jobs starts min(3, 2) = 2 helpers;
  // workers of 0 or less acts as 1, with no helpers.
  const std::size_t wanted = std::min<std::size_t>(std::max(workers, 1) - 1, jobs.size());
  for (std::size_t i = 0; i < wanted; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to spare: the caller's thread checks the rest
    }
  }
  work();
  // Clearing joins every jthread, so the slots are read only after all workers ended.
  helpers.clear();

  for (AlbumPlan& plan : plans) {
    for (std::optional<PhotoFinding>& finding : plan.findings) {
      // Empty slots (whole photos) are dropped, leaving the findings in album order.
      if (finding) plan.check.findings.push_back(std::move(*finding));
    }
    result.photos_checked += plan.check.photos_checked;
    result.albums.push_back(std::move(plan.check));
  }
  result.bytes_checked = bytes_read;
  result.stopped = stopped;
  return result;
}

}  // namespace tamberlo
