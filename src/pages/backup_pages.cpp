// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/backup_pages.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>

#include "backup/album_data.h"
#include "download/record_file.h"
#include "pages/album_record.h"
#include "pages/page_assets.h"
#include "pages/page_html.h"
#include "pages/page_text.h"
#include "pages/thumbnail.h"
#include "text/utf8_path.h"

namespace tamberlo::pages {
namespace {

namespace fs = std::filesystem;

// A page that did not change is left alone: a rerun writes nothing, and a browser that shows
// it keeps its place.
bool write_if_changed(const fs::path& file, std::string_view content, std::string& problem) {
  std::string existing;
  std::error_code error;
  if (read_plain_file(file, content.size() + 1, existing, error) == PlainFileRead::read &&
      existing == content) {
    return true;
  }
  if (replace_plain_file(file, content, error)) return true;
  problem = utf8_from_path(file.filename()) + " 无法写入：" + error.message();
  return false;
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

// The album folder's page; `card` receives what the owner's page shows of the album.
// One photo's tile on its album's page, its thumbnail made or kept on the way; the album's
// counts tell what became of it.
PhotoTile photo_tile(const RecordedPhoto& photo, const fs::path& folder, AlbumPages& result) {
  PhotoTile tile;
  tile.number = photo.number;
  if (photo.failed) {
    tile.reason = photo.reason.empty() ? std::string("下载失败") : photo.reason;
    ++result.photos_failed;
    return tile;
  }
  const fs::path file = path_from_utf8(photo.file);
  const std::string address = url_segment(photo.file);
  const fs::path thumbnails = folder / std::string(kThumbnailFolderName);
  std::string problem;
  const ThumbnailState state = update_thumbnail(folder / file, thumbnails / file, problem);
  switch (state) {
    case ThumbnailState::made:
    case ThumbnailState::kept:
      ++(state == ThumbnailState::made ? result.thumbnails_made : result.thumbnails_kept);
      tile.photo_url = address;
      tile.thumbnail_url = std::string(kThumbnailFolderName) + "/" + address;
      break;
    case ThumbnailState::not_jpeg:
      ++result.photos_not_jpeg;
      tile.photo_url = tile.thumbnail_url = address;
      break;
    case ThumbnailState::missing:
      ++result.photos_missing;
      tile.file_gone = true;
      tile.reason = problem;
      break;
    case ThumbnailState::failed:
      result.thumbnail_problems.push_back("第" + std::to_string(photo.number) + "张：" + problem);
      tile.photo_url = tile.thumbnail_url = address;
      break;
  }
  if (tile.photo_url.empty()) return tile;
  ++result.photos_shown;
  tile.file_name = photo.file;
  tile.bytes = photo.size;
  tile.saved_at = written_at(folder / file);
  return tile;
}

AlbumPages album_pages(const fs::path& folder, AlbumCard& card, std::string& owner) {
  AlbumPages result;
  result.folder = folder;
  const std::string folder_name = utf8_from_path(folder.filename());
  result.name = folder_name;
  AlbumRecord record;
  switch (read_album_record(folder, record, result.problem)) {
    case RecordRead::read:
      break;
    case RecordRead::missing:
      result.state = AlbumPagesState::no_record;
      return result;
    case RecordRead::broken:
      result.state = AlbumPagesState::broken_record;
      return result;
  }
  if (!record.name.empty()) result.name = record.name;
  owner = record.owner;

  AlbumPageContent content{result.name, record.owner, record.downloaded_at, record.album_page, {}};
  content.photos.reserve(record.photos.size());
  for (const RecordedPhoto& photo : record.photos) {
    content.photos.push_back(photo_tile(photo, folder, result));
  }

  if (!write_if_changed(folder / std::string(kPageName), album_page_html(content),
                        result.problem)) {
    result.state = AlbumPagesState::not_written;
    return result;
  }
  result.state = AlbumPagesState::written;
  card.folder_url = url_segment(folder_name) + "/";
  card.name = result.name;
  card.photos_shown = result.photos_shown;
  card.downloaded_at = record.downloaded_at;
  for (const PhotoTile& tile : content.photos) {
    if (tile.photo_url.empty()) continue;
    card.cover_url = card.folder_url + tile.thumbnail_url;
    break;
  }
  return result;
}

}  // namespace

bool PagesReport::complete() const {
  if (!owner_page_written || !problems.empty()) return false;
  return std::all_of(albums.begin(), albums.end(), [](const AlbumPages& album) {
    return album.state == AlbumPagesState::written && album.thumbnail_problems.empty();
  });
}

PagesReport make_backup_pages(const fs::path& owner_folder_given) {
  const fs::path owner_folder = without_trailing_separator(owner_folder_given);
  PagesReport report;
  report.owner_page = owner_folder / std::string(kPageName);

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
    report.problems.push_back(utf8_from_path(owner_folder) + " 无法读取：" + error.message());
    return report;
  }
  std::sort(folders.begin(), folders.end());

  std::string problem;
  if (!write_shared_files(owner_folder, problem)) report.problems.push_back(problem);

  OwnerPageContent owner;
  for (const fs::path& folder : folders) {
    AlbumCard card;
    std::string album_owner;
    report.albums.push_back(album_pages(folder, card, album_owner));
    const AlbumPages& album = report.albums.back();
    if (owner.owner.empty()) owner.owner = album_owner;
    if (album.state == AlbumPagesState::written) {
      owner.albums.push_back(std::move(card));
    } else {
      owner.problems.push_back(utf8_from_path(folder.filename()) + "：" + album.problem);
    }
  }
  if (owner.owner.empty()) owner.owner = utf8_from_path(owner_folder.filename());

  problem.clear();
  report.owner_page_written = write_if_changed(report.owner_page, owner_page_html(owner), problem);
  if (!report.owner_page_written) report.problems.push_back(problem);
  return report;
}

AlbumPages make_album_pages(const fs::path& album_folder_given) {
  const fs::path album_folder = without_trailing_separator(album_folder_given);
  AlbumCard card;
  std::string owner;
  std::string problem;
  if (!write_shared_files(album_folder.parent_path(), problem)) {
    AlbumPages result;
    result.folder = album_folder;
    result.name = utf8_from_path(album_folder.filename());
    result.problem = problem;
    return result;
  }
  return album_pages(album_folder, card, owner);
}

}  // namespace tamberlo::pages
