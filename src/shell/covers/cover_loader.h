// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "catalogue/album_entry.h"

// "有封面图": fills in the covers of the list the window shows, behind it, on a worker. The rows
// in view go first, and scrolling brings the newly shown rows to the front. A new list (another
// owner's, or the same one fetched again) stops the queue of the old one; closing the window
// stops it too.
namespace tamberlo {

class CoverCache;
class CoverQueue;
class AlbumListView;
class CoverRequestTurns;
class TaskHost;
class TransferGate;

class CoverLoader final : public QObject {
  Q_OBJECT

 public:
  // `cache_folder`: where thumbnails are kept between fetches; empty: covers are fetched anew
  // each time.
  CoverLoader(TaskHost& host, AlbumListView& list, const QString& cache_folder);
  ~CoverLoader() override;

  // Window thread: the list now shows these albums, row by row.
  void start(const std::vector<AlbumEntry>& albums);
  void stop();

 private:
  void rows_in_view_changed();

  TaskHost& host_;
  AlbumListView& list_;
  int run_ = 0;                               // covers of a stopped queue change nothing
  std::shared_ptr<CoverCache> cache_;         // null: covers are not kept between fetches
  std::shared_ptr<CoverRequestTurns> turns_;  // shared by every queue of the window
  std::shared_ptr<CoverQueue> queue_;
  std::shared_ptr<TransferGate> gate_;
};

}  // namespace tamberlo
