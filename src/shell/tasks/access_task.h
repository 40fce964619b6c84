// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QModelIndex>
#include <QObject>
#include <memory>

#include "shell/window/window_pages.h"
#include "text/text.h"

// Access to an album the service withholds. A double-click on its row opens the album's page in
// the browser and makes the album the pending one; once the user has gained access there,
// "已经取得进入相册权限" (available only while an album is pending) asks the service again on a
// worker and the answer comes back to the row of that album.
namespace tamberlo {

class AlbumListView;
class TaskHost;
class TransferGate;
struct AccessAnswer;

class AccessTask final : public QObject {
  Q_OBJECT

 public:
  // `albums`: the list whose rows a double-click opens and the answer comes back to.
  AccessTask(TaskHost& host, const LoginPage& page, AlbumListView& albums);
  ~AccessTask() override;

  void album_double_clicked(const QModelIndex& index);
  void access_button_pressed();
  // Window thread: the service's answer for the album.
  void answered(const Text& album_id, const Text& album_name, AccessAnswer answer);

  // The album whose page a double-click opened and that was not asked for since; empty when none.
  const Text& pending_album() const { return pending_album_; }

 private:
  void set_pending(const Text& album_id, const Text& album_name);
  void cancel();

  TaskHost& host_;
  const LoginPage& page_;
  AlbumListView& list_;
  Text pending_album_;
  Text pending_name_;
  std::shared_ptr<TransferGate> gate_;
};

}  // namespace tamberlo
