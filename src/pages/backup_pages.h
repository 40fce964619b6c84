// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "text/utf8_text.h"

// Pages to browse a backup with, from the album.json each album folder holds: the owner
// folder's index.html lists every album with its cover, name, photo count and date; each album
// folder's index.html shows its photos as a grid of thumbnails (kept in the folder's hidden
// .thumbnails folder) with a viewer. Plain files that work from file://; each is written under
// another name first and then moved in place, so an interrupted run leaves the pages before it.
// A rerun remakes only the thumbnails whose photo is newer and rewrites only pages that change.
namespace tamberlo::pages {

enum class AlbumPagesState {
  written,        // the album's page is in place
  no_record,      // a folder without album.json (saved by an older version, or not an album)
  broken_record,  // album.json unreadable or no album manifest of the program's
  not_written,    // the page or a folder could not be written
  stopped,        // the stop request came first: the page is as it was
};

struct AlbumPages {
  std::filesystem::path folder;
  AlbumPagesState state = AlbumPagesState::not_written;
  Utf8Text name;     // the album's name; the folder's name when there is no record
  Utf8Text problem;  // why the state is not `written`
  int photos_shown = 0;
  int photos_failed = 0;   // listed as failed in album.json: shown as failed tiles
  int photos_missing = 0;  // listed as saved but their file is not there: shown as failed tiles
  int thumbnails_made = 0;
  int thumbnails_kept = 0;
  int photos_not_jpeg = 0;  // no thumbnail: the grid shows the photo itself, scaled by the browser
  // Every JPEG photo shown without a thumbnail ("第N张：why"): damaged, beyond what a thumbnail
  // may cost, or its thumbnail could not be written. The page tells it on the photo's tile.
  std::vector<Utf8Text> thumbnail_problems;
  // Those whose thumbnail could not be written: the pages are not whole.
  int thumbnails_not_written = 0;
};

struct PagesReport {
  std::filesystem::path owner_page;  // the owner folder's index.html
  bool owner_page_written = false;
  std::vector<AlbumPages> albums;  // every album folder (and folder without a record), by name
  std::vector<Utf8Text> problems;  // the owner folder's own: unreadable, style not written...
  bool stopped = false;            // the stop request came before the pages were whole

  // Every album folder has its page, the owner's page is in place and nothing went wrong.
  bool complete() const;
  // Nothing the pages needed written failed to be (pages, thumbnails, the shared files): photos
  // without a thumbnail because of what they are, and folders without an album manifest, leave the
  // backup whole.
  bool all_written() const;
};

// The pages of every album folder under the owner folder (its subfolders; hidden ones are
// passed over), the owner's page and the shared style sheet and script, made under the owner
// folder's lock (download/folder_lock.h), so two page makers take turns. Never throws for what
// it finds on the disk: a missing or broken album.json is told in the report. `stop`, when
// given, is looked at before each photo and while one is decoded: once raised, nothing more is
// written and the report says it stopped.
PagesReport make_backup_pages(const std::filesystem::path& owner_folder,
                              const std::atomic<bool>* stop = nullptr);

}  // namespace tamberlo::pages
