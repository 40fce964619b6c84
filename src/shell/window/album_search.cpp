// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/album_search.h"

#include <algorithm>

#include "shell/window/album_list_model.h"
#include "text/text.h"

namespace tamberlo {
namespace {

// Finds album rows whose name contains a keyword, scanning forward from a start row or backward
// from just before one; each direction gives its first match or -1.
bool row_matches(const AlbumListModel& albums, const std::string& keyword, int row) {
  return find_text(albums.album(row).name, keyword, 0, true) != kNotFound;
}

}  // namespace

int search_rows_forward(const AlbumListModel& albums, const std::string& keyword, int start) {
  const int rows = albums.rowCount();
  // A negative start counts as 0; a start at or past the last row finds nothing.
  for (int row = std::max(start, 0); row < rows; ++row) {
    if (row_matches(albums, keyword, row)) return row;
  }
  return -1;
}

int search_rows_backward(const AlbumListModel& albums, const std::string& keyword, int before_row) {
  // Clamped to the row count: with 6 rows, before_row 10 starts at row 5, and before_row 0 gives
  // -1 at once.
  const int last = std::min(before_row, albums.rowCount()) - 1;
  for (int row = last; row >= 0; --row) {
    if (row_matches(albums, keyword, row)) return row;
  }
  return -1;
}

}  // namespace tamberlo
