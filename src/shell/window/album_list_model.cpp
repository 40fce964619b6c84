// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/album_list_model.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "shell/covers/cover_picture.h"
#include "shell/shell_text.h"

namespace tamberlo {
namespace {

// Side in pixels of the square size hint of the cover column.
constexpr int kCoverSide = 100;

// Indexed by section in headerData, so the order must match the column constants.
const char* const kTitles[] = {"选择",   "序号",     "相册名称", "封面",    "数量",
                               "相册ID", "相册权限", "相册密码", "下载状态"};

}  // namespace

AlbumListModel::AlbumListModel(QObject* parent) : QAbstractTableModel(parent) {}

int AlbumListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AlbumListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant AlbumListModel::data(const QModelIndex& index, int role) const {
  // Only the row is bounds-checked; the column is trusted because columnCount limits the view to
  // kColumnCount.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return row.shown[static_cast<std::size_t>(index.column())];
    case Qt::CheckStateRole:
      if (index.column() == kTick) return row.ticked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::DecorationRole:
      // Decoded lazily on first paint and cached by row in painted_covers_.
      if (index.column() == kCover && !row.cover.isEmpty()) return cover_picture(index.row());
      return {};
    case Qt::SizeHintRole:
      // Every row as tall as a cover from the start, so rows do not jump as covers arrive
      // (a hidden cover column adds nothing).
      if (index.column() == kCover) return QSize(kCoverSide, kCoverSide);
      return {};
    default:
      return {};
  }
}

QVariant AlbumListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount) {
    return {};
  }
  return QString::fromUtf8(kTitles[section]);
}

Qt::ItemFlags AlbumListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kTick) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool AlbumListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the tick column is editable. A user's tick emits ticked_by_user after the change, while
  // set_ticked called from code emits only dataChanged.
  if (!index.isValid() || index.column() != kTick || role != Qt::CheckStateRole) return false;
  set_ticked(index.row(), value.toInt() == Qt::Checked);
  emit ticked_by_user(index.row());
  return true;
}

void AlbumListModel::clear() {
  beginResetModel();
  rows_.clear();
  // The painted cache is keyed by row number, so it must be emptied together with the rows.
  painted_covers_.clear();
  endResetModel();
}

AlbumListModel::Row AlbumListModel::row_of_album(const AlbumEntry& album) {
  Row row;
  row.album = album;
  // A new row starts ticked only when its access is already granted.
  row.ticked = album.access == AlbumAccess::granted;
  fill_texts(row);
  return row;
}

void AlbumListModel::append(const AlbumEntry& album, bool with_cover, const QImage& cover) {
  Row row = row_of_album(album);
  if (with_cover) row.cover = cover_thumbnail(cover);
  const int at = rowCount();
  beginInsertRows({}, at, at);
  rows_.push_back(std::move(row));
  endInsertRows();
}

void AlbumListModel::append_all(const std::vector<AlbumEntry>& albums) {
  append_rows(rows_of(albums));
}

// Reads no model state, so rows can be built away from the window thread and then inserted with
// one begin/end pair by append_rows.
std::vector<AlbumListModel::Row> AlbumListModel::rows_of(const std::vector<AlbumEntry>& albums) {
  std::vector<Row> rows;
  rows.reserve(albums.size());
  for (const AlbumEntry& album : albums) rows.push_back(row_of_album(album));
  return rows;
}

void AlbumListModel::append_rows(std::vector<Row> rows) {
  // An empty batch would give beginInsertRows a last row before its first, hence the early return.
  if (rows.empty()) return;
  const int at = rowCount();
  beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
  endInsertRows();
}

void AlbumListModel::set_cover(int row, const QByteArray& thumbnail) {
  set_covers({{row, thumbnail}});
}

// Out-of-range rows are skipped. One dataChanged spans the lowest to the highest row updated: rows
// 7 and 2 signal rows 2 to 7, the rows between included.
void AlbumListModel::set_covers(const std::vector<std::pair<int, QByteArray>>& thumbnails) {
  int first = rowCount();
  int last = -1;
  for (const auto& [row, thumbnail] : thumbnails) {
    if (row < 0 || row >= rowCount()) continue;
    rows_[static_cast<std::size_t>(row)].cover = thumbnail;
    // Drops the stale pixmap so the next paint decodes the new bytes.
    painted_covers_.remove(row);
    first = std::min(first, row);
    last = std::max(last, row);
  }
  if (last >= 0) emit dataChanged(index(first, kCover), index(last, kCover));
}

QPixmap AlbumListModel::cover_picture(int row) const {
  // The copy is taken before insert, since the cache takes ownership of the released pointer and
  // may discard it.
  if (const QPixmap* painted = painted_covers_.object(row)) return *painted;
  auto picture = std::make_unique<QPixmap>();
  picture->loadFromData(rows_[static_cast<std::size_t>(row)].cover, "JPG");
  QPixmap shown = *picture;
  painted_covers_.insert(row, picture.release());
  return shown;
}

// Marks the album granted and refills its texts; the tick is left as the user set it.
void AlbumListModel::grant(int row, const Text& data_address) {
  if (row < 0 || row >= rowCount()) return;
  Row& changed_row = rows_[static_cast<std::size_t>(row)];
  changed_row.album.access = AlbumAccess::granted;
  changed_row.album.data_address = data_address;
  fill_texts(changed_row);
  // The signal runs from the access column to the data-address column.
  changed(row, kAccess, kDataAddress);
}

void AlbumListModel::set_state(int row, const QString& text) {
  if (row < 0 || row >= rowCount()) return;
  rows_[static_cast<std::size_t>(row)].shown[kState] = text;
  changed(row, kState, kState);
}

void AlbumListModel::clear_states() {
  // Clears every row's state with one signal over the whole column; an empty model emits nothing.
  for (Row& row : rows_) row.shown[kState].clear();
  if (!rows_.empty()) emit dataChanged(index(0, kState), index(rowCount() - 1, kState));
}

QString AlbumListModel::shown(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= kColumnCount) return {};
  return rows_[static_cast<std::size_t>(row)].shown[static_cast<std::size_t>(column)];
}

bool AlbumListModel::has_cover(int row) const {
  return row >= 0 && row < rowCount() && !rows_[static_cast<std::size_t>(row)].cover.isEmpty();
}

int AlbumListModel::row_of(const Text& album_id) const {
  // An empty id never matches. On duplicate ids the first row found wins.
  if (album_id.empty()) return -1;
  for (std::size_t at = 0; at < rows_.size(); ++at) {
    if (rows_[at].album.id == album_id) return static_cast<int>(at);
  }
  return -1;
}

bool AlbumListModel::ticked(int row) const {
  return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].ticked;
}

void AlbumListModel::set_ticked(int row, bool ticked) {
  if (row < 0 || row >= rowCount()) return;
  rows_[static_cast<std::size_t>(row)].ticked = ticked;
  changed(row, kTick, kTick);
}

// Ticks every row regardless of its access.
void AlbumListModel::tick_all() {
  for (Row& row : rows_) row.ticked = true;
  ticks_changed();
}

void AlbumListModel::invert_ticks() {
  for (Row& row : rows_) row.ticked = !row.ticked;
  ticks_changed();
}

std::vector<AlbumEntry> AlbumListModel::ticked_albums() const {
  std::vector<AlbumEntry> albums;
  for (const Row& row : rows_) {
    if (row.ticked) albums.push_back(row.album);
  }
  return albums;
}

std::vector<AlbumEntry> AlbumListModel::all_albums() const {
  std::vector<AlbumEntry> albums;
  albums.reserve(rows_.size());
  for (const Row& row : rows_) albums.push_back(row.album);
  return albums;
}

// Rewrites every text column except the state, so a refill after a grant keeps the download state
// shown.
void AlbumListModel::fill_texts(Row& row) {
  static const QString granted = QString::fromUtf8("已取得");
  static const QString needs_access = QString::fromUtf8("双击获取权限");
  const AlbumEntry& album = row.album;
  row.shown[kSerial] = QString::number(album.serial);
  row.shown[kName] = to_qt(album.name);
  row.shown[kCount] = to_qt(album.listed_count);
  row.shown[kAlbumId] = to_qt(album.id);
  row.shown[kAccess] = album.access == AlbumAccess::granted ? granted : needs_access;
  row.shown[kDataAddress] = to_qt(album.data_address);
}

void AlbumListModel::ticks_changed() {
  // One signal for the whole tick column; nothing on an empty model.
  if (!rows_.empty()) emit dataChanged(index(0, kTick), index(rowCount() - 1, kTick));
}

void AlbumListModel::changed(int row, int first_column, int last_column) {
  emit dataChanged(index(row, first_column), index(row, last_column));
}

}  // namespace tamberlo
