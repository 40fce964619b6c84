// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/backup_pages.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>
#include <thread>

#include "backup/album_manifest.h"
#include "backup/backup_log.h"
#include "backup/owner_manifest.h"
#include "download/folder_lock.h"
#include "files/guarded_write.h"
#include "pages/input_file.h"
#include "pages/page_assets.h"
#include "pages/page_html.h"
#include "pages/page_text.h"
#include "pages/thumbnail_files.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo::pages {
namespace {

namespace fs = std::filesystem;

// How often a page maker looks whether another one has let go of the owner folder.
constexpr std::chrono::milliseconds kOwnerLockRetryWait{100};

bool stop_raised(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

// A page that did not change is left alone: a rerun writes nothing, and a browser that shows
// it keeps its place.
bool write_if_changed(const fs::path& file, std::string_view content, std::string& problem) {
  const ReadOutcome<std::string> existing = read_plain_file(file, content.size() + 1);
  if (existing && *existing == content) return true;
  const WriteOutcome written = replace_file_refusing_links(file, content);
  if (written) return true;
  problem = write_problem(file, written.kind());
  return false;
}

// Two page makers of one owner folder (two runs, the window and a terminal) would each put
// their pages and thumbnails under the same temporary names: they take turns. False when the
// stop request came while waiting; a file system without locks is used without one.
bool lock_owner_folder(FolderLock& lock, const fs::path& owner_folder,
                       const std::atomic<bool>* stop) {
  while (lock.try_lock(owner_folder) == FolderLock::Attempt::busy) {
    if (stop_raised(stop)) return false;
    std::this_thread::sleep_for(kOwnerLockRetryWait);
  }
  return !stop_raised(stop);
}

bool write_shared_files(const fs::path& owner_folder, std::string& problem) {
  return write_if_changed(owner_folder / std::string(kStyleSheetName), style_sheet(), problem) &&
         write_if_changed(owner_folder / std::string(kScriptName), viewer_script(), problem);
}

// When the photo's file was written: the download writes each file once and never again.
std::string written_at(const fs::path& file) {
  std::error_code error;
  const fs::file_time_type time = fs::last_write_time(file, error);
  if (error) return {};
  return utc_timestamp(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      fs::file_time_type::clock::to_sys(time)));
}

fs::path without_trailing_separator(const fs::path& folder) {
  return folder.has_filename() ? folder : folder.parent_path();
}

// One photo's tile on its album's page from what became of its thumbnails (`update`, none for a
// failed photo); the album's counts tell it. False when the stop request came first.
bool photo_tile(const AlbumManifestPhoto& photo, const fs::path& folder,
                const ThumbnailUpdate* update, PhotoTile& tile, AlbumPages& result) {
  tile.number = photo.number;
  tile.description = photo.description;
  tile.gone_since = photo.last_seen;
  if (update == nullptr) {
    tile.reason = photo.reason.empty() ? std::string("下载失败") : photo.reason;
    ++result.photos_failed;
    return true;
  }
  const std::string address = url_segment(photo.file);
  switch (update->state) {
    case ThumbnailState::made:
    case ThumbnailState::kept:
      ++(update->state == ThumbnailState::made ? result.thumbnails_made : result.thumbnails_kept);
      tile.photo_url = address;
      tile.thumbnail_url = thumbnail_address(address);
      tile.sharp_thumbnail_url = sharp_thumbnail_address(address);
      break;
    case ThumbnailState::not_jpeg:
      ++result.photos_not_jpeg;
      tile.photo_url = tile.thumbnail_url = address;
      break;
    case ThumbnailState::missing:
      ++result.photos_missing;
      tile.file_gone = true;
      tile.reason = update->problem;
      break;
    case ThumbnailState::not_written:
      ++result.thumbnails_not_written;
      [[fallthrough]];
    case ThumbnailState::refused:
      // The browser is not asked to decode what was refused here: the tile tells why instead.
      result.thumbnail_problems.push_back(
          {"第" + std::to_string(photo.number) + "张：" + update->problem});
      tile.photo_url = address;
      tile.reason = update->problem;
      break;
    case ThumbnailState::stopped:
      return false;
  }
  if (tile.photo_url.empty()) return true;
  ++result.photos_shown;
  tile.file_name = photo.file;
  tile.bytes = photo.size;
  tile.saved_at = written_at(folder / path_from_utf8(photo.file));
  return true;
}

// The album folder's page; `card` receives what the owner's page shows of the album.
AlbumPages album_pages(const fs::path& folder, const std::atomic<bool>* stop, AlbumCard& card,
                       std::string& owner) {
  AlbumPages result;
  result.folder = folder;
  const std::string folder_name = utf8_from_path(folder.filename());
  result.name = Utf8Text{folder_name};
  const KeptFileOutcome<AlbumManifest> file = read_album_manifest(folder);
  if (!file && file.kind() == KeptFileFailure::missing) {
    result.state = AlbumPagesState::no_record;
    result.problem = Utf8Text{std::string("找不到") + kAlbumManifestName};
    return result;
  }
  if (!file) {
    result.state = AlbumPagesState::broken_record;
    result.problem = Utf8Text{std::string(kAlbumManifestName) + "：" + file.reason()};
    return result;
  }
  const AlbumManifest& record = *file;
  if (!record.name.empty()) result.name = Utf8Text{record.name};
  owner = record.owner;

  AlbumPageContent content{
      result.name.bytes, record.owner, record.downloaded_at, record.album_page, {}};
  std::vector<fs::path> saved;
  for (const AlbumManifestPhoto& photo : record.photos) {
    if (!photo.failed) saved.push_back(path_from_utf8(photo.file));
  }
  const std::vector<ThumbnailUpdate> updates = update_album_thumbnails(folder, saved, stop);
  content.photos.reserve(record.photos.size());
  std::size_t next_update = 0;
  for (const AlbumManifestPhoto& photo : record.photos) {
    const ThumbnailUpdate* update = photo.failed ? nullptr : &updates[next_update++];
    if (!photo_tile(photo, folder, update, content.photos.emplace_back(), result)) {
      result.state = AlbumPagesState::stopped;
      return result;
    }
  }

  if (!write_if_changed(folder / std::string(kPageName), album_page_html(content),
                        result.problem.bytes)) {
    result.state = AlbumPagesState::not_written;
    return result;
  }
  result.state = AlbumPagesState::written;
  card.folder_url = url_segment(folder_name) + "/";
  card.name = result.name.bytes;
  card.photos_shown = result.photos_shown;
  card.downloaded_at = record.downloaded_at;
  for (const PhotoTile& tile : content.photos) {
    if (tile.thumbnail_url.empty()) continue;
    card.cover_url = card.folder_url + tile.thumbnail_url;
    break;
  }
  return result;
}

// The cards in the service's order as owner.json keeps it, the albums it no longer lists after
// them, each with when it was last backed up and what that changed; folders owner.json does not
// name (or all, without a usable owner.json) last, by name.
std::vector<AlbumCard> in_service_order(const fs::path& owner_folder, std::vector<AlbumCard> cards,
                                        const std::vector<std::string>& card_folders) {
  KeptFileOutcome<OwnerManifest> manifest = read_owner_manifest(owner_folder);
  if (!manifest) return cards;
  manifest->put_in_service_order();
  std::vector<AlbumCard> ordered;
  std::vector<bool> taken(cards.size(), false);
  for (const OwnerAlbum& album : manifest->albums) {
    for (std::size_t at = 0; at < cards.size(); ++at) {
      if (taken[at] || card_folders[at] != album.folder) continue;
      taken[at] = true;
      cards[at].missing_since = album.missing_since;
      cards[at].last_changes = gbk_to_utf8(backup_log::album_changes_text(album.last_changes));
      ordered.push_back(std::move(cards[at]));
      break;
    }
  }
  for (std::size_t at = 0; at < cards.size(); ++at) {
    if (!taken[at]) ordered.push_back(std::move(cards[at]));
  }
  return ordered;
}

}  // namespace

bool PagesReport::complete() const {
  if (stopped || !owner_page_written || !problems.empty()) return false;
  return std::all_of(albums.begin(), albums.end(), [](const AlbumPages& album) {
    return album.state == AlbumPagesState::written && album.thumbnail_problems.empty();
  });
}

bool PagesReport::all_written() const {
  if (stopped || !owner_page_written || !problems.empty()) return false;
  return std::none_of(albums.begin(), albums.end(), [](const AlbumPages& album) {
    return album.state == AlbumPagesState::not_written || album.thumbnails_not_written > 0;
  });
}

PagesReport make_backup_pages(const fs::path& owner_folder_given, const std::atomic<bool>* stop) {
  const fs::path owner_folder = without_trailing_separator(owner_folder_given);
  PagesReport report;
  report.owner_page = owner_folder / std::string(kPageName);
  FolderLock lock;
  if (!lock_owner_folder(lock, owner_folder, stop)) {
    report.stopped = true;
    return report;
  }

  std::vector<fs::path> folders;
  std::error_code error;
  for (fs::directory_iterator it(owner_folder, error), end; !error && it != end;
       it.increment(error)) {
    // A symlinked folder may lead out of the backup: only real folders are albums.
    const fs::file_status status = it->symlink_status(error);
    if (error) break;
    if (!fs::is_directory(status)) continue;
    if (utf8_from_path(it->path().filename()).starts_with(".")) continue;
    folders.push_back(it->path());
  }
  if (error) {
    report.problems.push_back({utf8_from_path(owner_folder) + " 无法读取：" + error.message()});
    return report;
  }
  std::sort(folders.begin(), folders.end());

  std::string problem;
  if (!write_shared_files(owner_folder, problem)) report.problems.push_back({problem});

  OwnerPageContent owner;
  std::vector<std::string> card_folders;
  for (const fs::path& folder : folders) {
    AlbumCard card;
    std::string album_owner;
    report.albums.push_back(album_pages(folder, stop, card, album_owner));
    const AlbumPages& album = report.albums.back();
    if (album.state == AlbumPagesState::stopped) {
      report.stopped = true;
      return report;
    }
    if (owner.owner.empty()) owner.owner = album_owner;
    if (album.state == AlbumPagesState::written) {
      owner.albums.push_back(std::move(card));
      card_folders.push_back(utf8_from_path(folder.filename()));
    } else {
      owner.problems.push_back(utf8_from_path(folder.filename()) + "：" + album.problem.bytes);
    }
  }
  if (owner.owner.empty()) owner.owner = utf8_from_path(owner_folder.filename());
  owner.albums = in_service_order(owner_folder, std::move(owner.albums), card_folders);

  problem.clear();
  report.owner_page_written = write_if_changed(report.owner_page, owner_page_html(owner), problem);
  if (!report.owner_page_written) report.problems.push_back({problem});
  return report;
}

}  // namespace tamberlo::pages
