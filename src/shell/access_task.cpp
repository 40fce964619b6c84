// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/access_task.h"

#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <utility>

#include "catalogue/access_permission.h"
#include "catalogue/album_protocol.h"
#include "catalogue/catalogue_log.h"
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

AccessTask::AccessTask(MainWindow& window, const LoginPage& page)
    : window_(window), page_(page), gate_(std::make_shared<TransferGate>()) {
  connect(page.access, &QPushButton::clicked, this, &AccessTask::access_button_pressed);
  connect(&window.album_list(), &QAbstractItemView::doubleClicked, this,
          &AccessTask::album_double_clicked);
  connect(&window.stop_signal(), &StopSignal::stopping, this, &AccessTask::cancel);
  set_pending({}, {});
}

AccessTask::~AccessTask() { cancel(); }

void AccessTask::album_double_clicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  const AlbumEntry& album = window_.album_list().albums().album(index.row());
  if (album.access != AlbumAccess::needs_access) return;
  const QString address = to_qt(album_page_address(window_.session().owner_account(), album.id));
  page_.address->setText(address);
  window_.browser().set_address(address);
  window_.set_page(MainWindow::kLoginPage);
  set_pending(album.id, album.name);
}

void AccessTask::access_button_pressed() {
  // The button is off with nothing pending; a click queued before it went off asks nothing.
  if (pending_album_.empty()) return;
  // The album comes from the address box, which follows the browser: a user who moved the
  // browser on to another album's page asks for that album. A page that names no album (the
  // answer to an album's password form, say) leaves the album the double-click opened.
  Text album_id = album_id_in_page_address(to_gbk(page_.address->text()));
  if (album_id.empty()) album_id = pending_album_;
  Text album_name = pending_name_;
  if (album_id != pending_album_) {
    const AlbumListModel& albums = window_.album_list().albums();
    const int row = albums.row_of(album_id);
    album_name = row < 0 ? album_id : albums.album(row).name;
  }
  // Asked once: a second press would only ask again for the same answer.
  set_pending({}, {});
  WindowThread& thread = window_.window_thread();
  HttpClient& http = window_.http();
  window_.workers().start_worker_thread([this, &thread, &http, album_id, album_name, gate = gate_] {
    GatePacing pacing(*gate);
    if (!pacing.wait(kSettlePause)) return;
    AccessAnswer answer = request_album_access(http, album_id, gate.get());
    if (gate->cancelled()) return;
    thread.post([this, album_id, album_name, answer = std::move(answer)] {
      answered(album_id, album_name, answer);
    });
  });
}

void AccessTask::answered(const Text& album_id, const Text& album_name, AccessAnswer answer) {
  // Matched by the album's id in the list as it is now: the list may have been fetched again
  // since the double-click. Writing the address into another album's row would download that
  // album under this one's name.
  const int row = answer.granted() ? window_.album_list().albums().row_of(album_id) : -1;
  if (answer.granted() && row < 0) answer.reason = catalogue_log::album_left_list();
  if (row < 0) {
    const Text failure = catalogue_log::access_failed(album_name, answer.reason);
    window_.append_log(failure + "\r\n");
    window_.show_message(
        to_qt(failure), [this] { window_.set_page(MainWindow::kCataloguePage); },
        MessageKind::warning);
    return;
  }
  window_.album_list().albums().grant(row, answer.data_address);
  window_.append_log(catalogue_log::access_probe_line(album_name, true));
  window_.set_page(MainWindow::kCataloguePage);
  window_.album_list().set_current_row(row);
}

void AccessTask::set_pending(const Text& album_id, const Text& album_name) {
  pending_album_ = album_id;
  pending_name_ = album_name;
  QPushButton* button = page_.access;
  button->setEnabled(!album_id.empty());
  button->setToolTip(album_id.empty() ? QString::fromUtf8("先在相册列表里双击一个需要权限的相册")
                                      : QString::fromUtf8("向服务器再次获取相册《") +
                                            to_qt(album_name) + QString::fromUtf8("》"));
}

void AccessTask::cancel() { gate_->cancel(); }

}  // namespace tamberlo
