// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeView>

#include "shell/window/album_list_model.h"

// "超级列表框1": shows the album list model with a check box per row, the cover picture in
// column 3 and single selection. A user's tick also selects its row. The name column takes the
// width the others leave; a name it cuts short shows whole in a tooltip.
namespace tamberlo {

class AlbumListView final : public QTreeView {
  Q_OBJECT

 public:
  explicit AlbumListView(QWidget* parent = nullptr);

  AlbumListModel& albums() { return albums_; }
  const AlbumListModel& albums() const { return albums_; }

  int current_row() const;        // -1 when there is none
  void set_current_row(int row);  // also scrolls it into view
  // The cover column: 100 wide with pictures of 100 × 100, or hidden.
  void show_covers(bool shown);
  // The album id and its data address are for the program, not for the user.
  void hide_program_columns();
  // The tooltip at a point of the viewport: the whole name of a cut one, else empty.
  QString tip_at(const QPoint& position) const;

 protected:
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fit_name_column();

  AlbumListModel albums_;
};

}  // namespace tamberlo
