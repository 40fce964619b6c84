// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <array>
#include <vector>

#include "catalogue/album_entry.h"

// The album list as the window holds it: one row per listed album, in the order the service
// lists them, each with its tick and, when covers were asked for, its cover picture. The view
// "超级列表框1" shows it; downloads and the find window read it.
namespace tamberlo {

class AlbumListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column : int {
    kTick = 0,
    kSerial,
    kName,
    kCover,
    kCount,
    kAlbumId,
    kAccess,
    kDataAddress,  // titled "相册密码", as it always was
    kState,        // how far a download of the album has come
    kColumnCount,
  };

  explicit AlbumListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The user's tick (mouse or space bar); reported with ticked_by_user.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Every row goes, and the cover drawn last with them.
  void clear();
  // Albums the service grants come ticked. With covers, a picture that could not be decoded
  // (a null image) shows the cover drawn last, as a canvas would.
  void append(const AlbumEntry& album, bool with_cover, const QImage& cover = {});
  // The service now grants the album of this row.
  void grant(int row, const Text& data_address);
  // The download state the row shows; clear_states() empties every row's.
  void set_state(int row, const QString& text);
  void clear_states();

  const AlbumEntry& album(int row) const { return rows_.at(static_cast<std::size_t>(row)).album; }
  QString shown(int row, int column) const;  // the text a cell shows
  bool has_cover(int row) const;
  int row_of(const Text& album_id) const;  // -1 when the list has no such album

  bool ticked(int row) const;
  void set_ticked(int row, bool ticked);
  void tick_all();
  void invert_ticks();
  // The ticked albums, in list order.
  std::vector<AlbumEntry> ticked_albums() const;

 signals:
  void ticked_by_user(int row);

 private:
  struct Row {
    AlbumEntry album;
    bool ticked = false;
    std::array<QString, kColumnCount> shown;  // converted once, not at every repaint
    QPixmap cover;
  };
  static void fill_texts(Row& row);
  void changed(int row, int first_column, int last_column);
  void ticks_changed();

  std::vector<Row> rows_;
  QPixmap last_cover_;
};

}  // namespace tamberlo
