// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/access_task.h"

#include <QLineEdit>
#include <QPushButton>
#include <chrono>

#include "catalogue/access_permission.h"
#include "catalogue/album_protocol.h"
#include "catalogue/pacing.h"
#include "http/transfer_gate.h"
#include "shell/album_list_view.h"
#include "shell/embedded_browser.h"
#include "shell/main_window.h"
#include "shell/shell_text.h"

namespace tamberlo {
namespace {

// The browser hands the cookies of the access it just gained to the program in this time.
constexpr std::chrono::milliseconds kSettlePause{100};

}  // namespace

AccessTask::AccessTask(MainWindow& window)
    : window_(window), gate_(std::make_shared<TransferGate>()) {
  connect(window.control_as<QPushButton>("按钮4"), &QPushButton::clicked, this,
          &AccessTask::access_button_pressed);
  connect(&window.album_list(), &QAbstractItemView::doubleClicked, this,
          &AccessTask::album_double_clicked);
  connect(&window.stop_signal(), &StopSignal::stopping, this, &AccessTask::cancel);
}

AccessTask::~AccessTask() { cancel(); }

void AccessTask::album_double_clicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  const AlbumEntry& album = window_.album_list().albums().album(index.row());
  if (album.access != AlbumAccess::needs_access) return;
  const QString address = to_qt(album_page_address(window_.session().owner_account(), album.id));
  window_.control_as<QLineEdit>("编辑框_url")->setText(address);
  window_.browser().set_address(address);
  window_.set_page(MainWindow::kLoginPage);
  pending_album_ = album.id;
}

void AccessTask::access_button_pressed() {
  // The album comes from the address box, which follows the browser: a user who moved the
  // browser on to another album's page asks for that album. A page that names no album (the
  // answer to an album's password form, say) leaves the album the double-click opened.
  Text album_id =
      album_id_in_page_address(to_local(window_.control_as<QLineEdit>("编辑框_url")->text()));
  if (album_id.empty()) album_id = pending_album_;
  WindowThread& thread = window_.window_thread();
  window_.workers().start_worker_thread([this, &thread, album_id, gate = gate_] {
    GatePacing pacing(*gate);
    if (!pacing.wait(kSettlePause)) return;
    const Text data_address = request_album_access(album_id, gate.get());
    if (gate->cancelled()) return;
    thread.post([this, album_id, data_address] { answered(album_id, data_address); });
  });
}

void AccessTask::answered(const Text& album_id, const Text& data_address) {
  // Matched by the album's id in the list as it is now: the list may have been fetched again
  // since the double-click, and with nothing pending the answer belongs to no row. Writing it
  // into another album's row would download that album under this one's name.
  const AlbumListModel& albums = window_.album_list().albums();
  const int row = data_address.empty() || pending_album_.empty() ? -1 : albums.row_of(album_id);
  pending_album_.clear();
  if (row < 0) {
    window_.show_message(
        QString::fromUtf8("获取失败"), [this] { window_.set_page(MainWindow::kCataloguePage); },
        MessageKind::warning);
    return;
  }
  window_.album_list().albums().grant(row, data_address);
  window_.set_page(MainWindow::kCataloguePage);
  window_.album_list().set_current_row(row);
}

void AccessTask::cancel() { gate_->cancel(); }

}  // namespace tamberlo
