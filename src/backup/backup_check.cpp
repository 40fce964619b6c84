// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/backup_check.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "backup/album_data.h"
#include "backup/photo_structure.h"
#include "download/record_file.h"
#include "download/saved_record.h"
#include "download/sha256.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

// What a record says of one photo: a digest only where the record kept one.
struct ExpectedPhoto {
  std::string file;
  std::uintmax_t size = 0;
  std::string sha256;
};

struct AlbumPlan {
  AlbumCheck check;
  std::vector<ExpectedPhoto> photos;
  std::vector<std::optional<PhotoFinding>> findings;  // one slot per photo, filled by workers
};

bool has_records(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::exists(folder / kAlbumDataName, error) ||
         std::filesystem::exists(folder / kSavedRecordName, error);
}

AlbumPlan plan_album(const std::filesystem::path& folder) {
  AlbumPlan plan;
  plan.check.folder = folder;
  const AlbumDataFile data = read_album_data(folder);
  if (data.outcome == AlbumDataRead::read) {
    for (const AlbumPhotoData& photo : data.data.photos) {
      if (photo.failed) {
        ++plan.check.photos_failed_at_download;
        continue;
      }
      plan.photos.push_back({photo.file, photo.size, photo.sha256});
    }
  } else {
    if (data.outcome == AlbumDataRead::unusable) plan.check.data_problem = data.problem;
    plan.check.from_record = true;
    // A photo saved again has a later line: the last line naming a file tells it.
    const SavedRecord record = read_saved_record(folder);
    for (const SavedPhotoEntry& entry : record.entries) {
      const auto same =
          std::find_if(plan.photos.begin(), plan.photos.end(),
                       [&](const ExpectedPhoto& p) { return p.file == entry.file_name; });
      ExpectedPhoto expected{entry.file_name, entry.size, entry.sha256};
      if (same == plan.photos.end()) {
        plan.photos.push_back(std::move(expected));
      } else if (!expected.sha256.empty() || same->size != expected.size) {
        *same = std::move(expected);
      }
    }
    if (record.damaged && plan.check.data_problem.empty()) {
      plan.check.data_problem = "the record of saved photos is damaged: " + record.problem;
    }
  }
  plan.check.photos_checked = static_cast<int>(plan.photos.size());
  plan.findings.resize(plan.photos.size());
  return plan;
}

// A file name from the records that would lead out of the folder is no photo of it.
bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

std::optional<PhotoFinding> check_photo(const std::filesystem::path& folder,
                                        const ExpectedPhoto& expected,
                                        std::atomic<std::uintmax_t>& bytes_read) {
  PhotoFinding finding;
  finding.file = expected.file;
  finding.expected_size = expected.size;
  if (!plain_name(expected.file)) {
    finding.fault = PhotoFault::not_regular;
    return finding;
  }
  const std::filesystem::path file = folder / path_from_utf8(expected.file);
  std::string bytes;
  std::error_code error;
  // One byte past the size saved is enough to know it grew.
  switch (read_plain_file(file, expected.size, bytes, error)) {
    case PlainFileRead::read:
      break;
    case PlainFileRead::missing:
      finding.fault = PhotoFault::missing;
      return finding;
    case PlainFileRead::not_regular:
      finding.fault = PhotoFault::not_regular;
      return finding;
    case PlainFileRead::too_large:
      finding.fault = PhotoFault::size_changed;
      finding.found_size = std::filesystem::file_size(file, error);
      return finding;
    case PlainFileRead::failed:
      finding.fault = PhotoFault::unreadable;
      return finding;
  }
  bytes_read += bytes.size();
  if (bytes.size() != expected.size) {
    finding.fault = PhotoFault::size_changed;
    finding.found_size = bytes.size();
    return finding;
  }
  if (!expected.sha256.empty() && sha256_hex(bytes) != expected.sha256) {
    finding.fault = PhotoFault::content_changed;
    return finding;
  }
  if (check_photo_structure(bytes) != PhotoStructure::whole) {
    finding.fault = PhotoFault::structure_broken;
    return finding;
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> album_folders(const std::filesystem::path& folder) {
  if (has_records(folder)) return {folder};
  std::vector<std::filesystem::path> folders;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return folders;
  for (const auto& entry : entries) {
    // Only the owner folder's own album folders: a symlink could lead anywhere.
    if (entry.is_symlink(error) || !entry.is_directory(error)) continue;
    if (has_records(entry.path())) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

}  // namespace

int BackupCheck::albums_whole() const {
  return static_cast<int>(std::count_if(albums.begin(), albums.end(),
                                        [](const AlbumCheck& album) { return album.whole(); }));
}

BackupCheck check_backup(const std::filesystem::path& folder, int workers,
                         const std::atomic<bool>* stop) {
  BackupCheck result;
  std::vector<AlbumPlan> plans;
  for (const std::filesystem::path& album : album_folders(folder))
    plans.push_back(plan_album(album));
  result.is_backup = !plans.empty();

  struct Job {
    std::size_t album;
    std::size_t photo;
  };
  std::vector<Job> jobs;
  for (std::size_t album = 0; album < plans.size(); ++album) {
    for (std::size_t photo = 0; photo < plans[album].photos.size(); ++photo) {
      jobs.push_back({album, photo});
    }
  }
  std::atomic<std::size_t> next{0};
  std::atomic<std::uintmax_t> bytes_read{0};
  // Each slot has one writer; the slots are read once every worker has ended.
  const auto work = [&] {
    for (std::size_t at = next++; at < jobs.size(); at = next++) {
      if (stop != nullptr && stop->load()) return;
      AlbumPlan& plan = plans[jobs[at].album];
      plan.findings[jobs[at].photo] =
          check_photo(plan.check.folder, plan.photos[jobs[at].photo], bytes_read);
    }
  };
  std::vector<std::jthread> helpers;
  const std::size_t wanted = std::min<std::size_t>(std::max(workers, 1) - 1, jobs.size());
  for (std::size_t i = 0; i < wanted; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to spare: the caller's thread checks the rest
    }
  }
  work();
  helpers.clear();

  for (AlbumPlan& plan : plans) {
    for (std::optional<PhotoFinding>& finding : plan.findings) {
      if (finding) plan.check.findings.push_back(std::move(*finding));
    }
    result.photos_checked += plan.check.photos_checked;
    result.albums.push_back(std::move(plan.check));
  }
  result.bytes_checked = bytes_read;
  return result;
}

}  // namespace tamberlo
