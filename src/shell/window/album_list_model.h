// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <array>
#include <utility>
#include <vector>

#include "catalogue/album_entry.h"

// The album list as the window holds it: one row per listed album, in the order the service
// lists them, each with its tick and, when covers were asked for, its cover thumbnail. The view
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
    kDataAddress,  // titled "相册密码", though it holds the album-data address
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

  // Every row goes.
  void clear();
  // Albums the service grants come ticked. A row whose cover is not (yet) there shows none.
  void append(const AlbumEntry& album, bool with_cover, const QImage& cover = {});
  // A whole list in one insertion, however long it is.
  void append_all(const std::vector<AlbumEntry>& albums);
  // The cover thumbnail (JPEG, see cover_picture.h) of a row, as it arrives.
  void set_cover(int row, const QByteArray& thumbnail);
  // Many at once, with one change told for them all.
  void set_covers(const std::vector<std::pair<int, QByteArray>>& thumbnails);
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
  // Every album of the list, in its order.
  std::vector<AlbumEntry> all_albums() const;

  struct Row {
    AlbumEntry album;
    bool ticked = false;
    std::array<QString, kColumnCount> shown;  // converted once, not at every repaint
    QByteArray cover;  // a thumbnail of a few KB: thousands of them stay small
  };
  // A list's rows with their texts converted, which any thread may do, so that the window
  // thread only appends them (append_rows).
  static std::vector<Row> rows_of(const std::vector<AlbumEntry>& albums);
  void append_rows(std::vector<Row> rows);

 signals:
  void ticked_by_user(int row);

 private:
  static Row row_of_album(const AlbumEntry& album);
  static void fill_texts(Row& row);
  QPixmap cover_picture(int row) const;
  void changed(int row, int first_column, int last_column);
  void ticks_changed();

  std::vector<Row> rows_;
  // The covers of the rows painted lately, decoded once (a few hundred rows fill any screen).
  mutable QCache<int, QPixmap> painted_covers_{400};
};

}  // namespace tamberlo
