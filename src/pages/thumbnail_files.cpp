// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/thumbnail_files.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "files/guarded_write.h"
#include "pages/input_file.h"
#include "pages/page_assets.h"
#include "pages/thumbnail.h"

namespace tamberlo::pages {
namespace {

namespace fs = std::filesystem;

// The most threads update_album_thumbnails uses for one album, counting the thread that calls it.
constexpr unsigned kThumbnailThreads = 2;

struct ThumbnailPaths {
  fs::path folder;
  fs::path sharp_folder;
  fs::path normal;
  fs::path sharp;
};

// Named after the photo file alone: one plain name, so neither can land outside its folder.
ThumbnailPaths thumbnail_paths(const fs::path& album_folder, const fs::path& photo_name) {
  ThumbnailPaths paths;
  paths.folder = album_folder / std::string(kThumbnailFolderName);
  // The high-density folder lies inside the thumbnail folder, so the thumbnail folder has to be
  // made first; write_thumbnails makes them in that order.
  paths.sharp_folder = paths.folder / std::string(kSharpThumbnailFolderName);
  paths.normal = paths.folder / photo_name;
  paths.sharp = paths.sharp_folder / photo_name;
  return paths;
}

// True only for a regular file that is not empty and whose time is equal to or later than the
// photo's. symlink_status makes a link count as no thumbnail, and an empty file, such as one a
// crash left behind, is made again.
bool at_least_as_new(const fs::path& thumbnail, fs::file_time_type photo_time) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(thumbnail, error)) ||
      fs::file_size(thumbnail, error) == 0 || error) {
    return false;
  }
  const auto thumbnail_time = fs::last_write_time(thumbnail, error);
  return !error && thumbnail_time >= photo_time;
}

// Not flushed: a thumbnail is made again at will, and the wait for the disk would cost more
// than making it. One a crash left empty is made again on the next run.
bool write_thumbnails(const ThumbnailPaths& paths, const Thumbnails& made, std::string& problem) {
  for (const fs::path& folder : {paths.folder, paths.sharp_folder}) {
    if (const WriteOutcome made_folder = make_plain_folder(folder); !made_folder) {
      problem = write_problem(folder, made_folder.kind());
      return false;
    }
  }
  const auto write = [&problem](const fs::path& file, const std::string& content) {
    const WriteOutcome written = replace_file_refusing_links(file, content, FileFlush::none);
    if (!written) problem = write_problem(file, written.kind());
    return written.ok();
  };
  // The sharp file is written first, and && skips the normal one when it fails, so `problem` names
  // the one file that failed.
  return write(paths.sharp, made.sharp) && write(paths.normal, made.normal);
}

}  // namespace

// For "a.jpg" this gives the thumbnail folder's name, then "/a.jpg"; the sharp one puts "/2x"
// before "/a.jpg".
std::string thumbnail_address(std::string_view photo_address) {
  return std::string(kThumbnailFolderName) + "/" + std::string(photo_address);
}

std::string sharp_thumbnail_address(std::string_view photo_address) {
  return std::string(kThumbnailFolderName) + "/" + std::string(kSharpThumbnailFolderName) + "/" +
         std::string(photo_address);
}

ThumbnailUpdate update_thumbnails(const fs::path& album_folder, const fs::path& photo_name,
                                  const std::atomic<bool>* stop) {
  ThumbnailUpdate update;
  // A name with any folder part, such as "x/a.jpg" (its filename is "a.jpg"), is refused, so
  // neither the photo nor its thumbnails can be looked for outside the album folder.
  if (photo_name.empty() || photo_name != photo_name.filename()) {
    update.problem = "照片文件名不可用";
    return update;
  }
  // Opened first and never through a symlink: only a regular file of the folder's own is a
  // photo, has thumbnails and is linked from the page.
  const fs::path photo = album_folder / photo_name;
  PlainFileReader reader;
  const ReadOutcome<void> opened = reader.open(photo, kThumbnailPhotoLimitBytes);
  if (!opened) {
    update.problem = read_problem(opened.failure(), "照片文件");
    // A missing name or something other than a regular file counts as missing; any other read
    // failure counts as refused.
    const bool gone =
        opened.kind() == ReadFailure::missing || opened.kind() == ReadFailure::not_regular;
    update.state = gone ? ThumbnailState::missing : ThumbnailState::refused;
    return update;
  }
  const ThumbnailPaths paths = thumbnail_paths(album_folder, photo_name);
  std::error_code error;
  // When the photo's time cannot be read, its thumbnails are made again rather than kept.
  const fs::file_time_type photo_time = fs::last_write_time(photo, error);
  if (!error && at_least_as_new(paths.normal, photo_time) &&
      at_least_as_new(paths.sharp, photo_time)) {
    update.state = ThumbnailState::kept;
    return update;
  }
  Thumbnails made;
  // On `refused`, make_thumbnails has already put the reason in update.problem.
  switch (make_thumbnails(reader, made, update.problem, stop)) {
    case ThumbnailOutcome::made:
      break;
    case ThumbnailOutcome::not_jpeg:
      update.state = ThumbnailState::not_jpeg;
      update.problem = "不是 JPEG 照片，页面显示照片本身";
      return update;
    case ThumbnailOutcome::refused:
      update.state = ThumbnailState::refused;
      return update;
    case ThumbnailOutcome::stopped:
      update.state = ThumbnailState::stopped;
      return update;
  }
  // The photo is closed once it is decoded, so it is not held open while the thumbnails are
  // written.
  reader.close();
  update.state = write_thumbnails(paths, made, update.problem) ? ThumbnailState::made
                                                               : ThumbnailState::not_written;
  return update;
}

std::vector<ThumbnailUpdate> update_album_thumbnails(const fs::path& album_folder,
                                                     const std::vector<fs::path>& photo_names,
                                                     const std::atomic<bool>* stop) {
  // Sized up front so the vector never reallocates; each slot is written by the one thread that
  // drew its index.
  std::vector<ThumbnailUpdate> updates(photo_names.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands each index to exactly one thread; a thread stops once its index
    // is past the end.
    for (std::size_t at = next++; at < photo_names.size(); at = next++) {
      if (stop != nullptr && stop->load()) {
        updates[at].state = ThumbnailState::stopped;
        continue;
      }
      updates[at] = update_thumbnails(album_folder, photo_names[at], stop);
    }
  };
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  // With 4 processors and 3 photos this is min(1, 1) = 1 helper, so two threads. With one photo,
  // or one processor, there are no helpers and the caller works alone.
  const std::size_t helpers =
      std::min<std::size_t>(std::min(processors, kThumbnailThreads) - 1, photo_names.size() / 2);
  // std::jthread joins in its destructor, so the helpers end before the function leaves.
  std::vector<std::jthread> threads;
  for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
  work();
  return updates;
}

}  // namespace tamberlo::pages
