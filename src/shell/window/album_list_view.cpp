// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/album_list_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <algorithm>

namespace tamberlo {
namespace {

constexpr int kCoverSide = 100;
// The name column never gets narrower than it started, however little room the others leave.
constexpr int kLeastNameWidth = 120;
constexpr int kWidths[AlbumListModel::kColumnCount] = {60, 40, 120, 100, 70, 80, 120, 80, 150};

}  // namespace

AlbumListView::AlbumListView(QWidget* parent) : QTreeView(parent) {
  setModel(&albums_);
  for (int column = 0; column < AlbumListModel::kColumnCount; ++column) {
    header()->resizeSection(column, kWidths[column]);
  }
  header()->setStretchLastSection(false);
  header()->setMinimumSectionSize(0);
  // Names are what people read: their column takes the room the others leave, whenever the
  // list or one of the other columns changes its width.
  connect(header(), &QHeaderView::sectionResized, this, [this](int column) {
    if (column != AlbumListModel::kName) fit_name_column();
  });
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Every row is as tall as the others (a cover row as tall as a cover): thousands of rows are
  // laid out without asking each one.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setAlternatingRowColors(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(&albums_, &AlbumListModel::ticked_by_user, this, &AlbumListView::set_current_row);
}

int AlbumListView::current_row() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void AlbumListView::set_current_row(int row) {
  if (row < 0 || row >= albums_.rowCount()) return;
  const QModelIndex index = albums_.index(row, AlbumListModel::kTick);
  scrollTo(index);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void AlbumListView::show_covers(bool shown) {
  setColumnHidden(AlbumListModel::kCover, !shown);
  if (shown) header()->resizeSection(AlbumListModel::kCover, kCoverSide);
  setIconSize(shown ? QSize(kCoverSide, kCoverSide) : QSize());
  fit_name_column();
}

void AlbumListView::hide_program_columns() {
  setColumnHidden(AlbumListModel::kAlbumId, true);
  setColumnHidden(AlbumListModel::kDataAddress, true);
  fit_name_column();
}

void AlbumListView::fit_name_column() {
  int others = 0;
  for (int column = 0; column < AlbumListModel::kColumnCount; ++column) {
    if (column != AlbumListModel::kName && !isColumnHidden(column)) others += columnWidth(column);
  }
  const int width = std::max(kLeastNameWidth, viewport()->width() - others);
  if (columnWidth(AlbumListModel::kName) != width) setColumnWidth(AlbumListModel::kName, width);
}

void AlbumListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  fit_name_column();
}

QString AlbumListView::tip_at(const QPoint& position) const {
  const QModelIndex index = indexAt(position);
  if (!index.isValid() || index.column() != AlbumListModel::kName) return {};
  // Only a name the column cuts short: one shown whole needs no tip.
  if (sizeHintForIndex(index).width() <= visualRect(index).width()) return {};
  return albums_.shown(index.row(), AlbumListModel::kName);
}

bool AlbumListView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString tip = tip_at(help->pos());
  if (tip.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(indexAt(help->pos())));
  }
  return true;
}

void AlbumListView::keyPressEvent(QKeyEvent* event) {
  // The space bar works the check box of the focused row, whichever cell has the focus; left to
  // the view it would only do so while the focus sits in the check box column.
  const bool space = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
  const int row = current_row();
  if (!space || event->modifiers() != Qt::NoModifier || row < 0) {
    QTreeView::keyPressEvent(event);
    return;
  }
  albums_.setData(albums_.index(row, AlbumListModel::kTick),
                  albums_.ticked(row) ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  event->accept();
}

}  // namespace tamberlo
