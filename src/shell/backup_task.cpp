// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/backup_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "backup/backup_check.h"
#include "backup/backup_log.h"
#include "backup/backup_repair.h"
#include "catalogue/pacing.h"
#include "catalogue/album_protocol.h"
#include "catalogue/gbk_literal.h"
#include "download/download_plan.h"
#include "download/folder_naming.h"
#include "pages/page_assets.h"
#include "pages/pages_after_batch.h"
#include "http/transfer_gate.h"
#include "shell/main_window.h"
#include "shell/message_routine.h"
#include "shell/window_pages.h"
#include "shell/save_location.h"
#include "shell/shell_text.h"
#include "shell/stop_signal.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

BackupTask::BackupTask(MainWindow& window, CataloguePage& page) : window_(window), page_(page) {
  connect(page_.check_backup, &QPushButton::clicked, this, &BackupTask::check);
  connect(page_.open_pages, &QPushButton::clicked, this, &BackupTask::open_album_pages);
  connect(&window.stop_signal(), &StopSignal::stopping, this, &BackupTask::stop_repair);
  page_.open_pages->setEnabled(false);
}

BackupTask::~BackupTask() {
  *alive_ = false;
  stop_repair();
}

void BackupTask::check() {
  if (checking_) return;
  // The owner whose list is shown, as for the download beside it, though the box has been
  // emptied or mistyped since; the typed owner while no list is shown.
  OwnerAccount owner{true, window_.session().owner_account()};
  if (owner.account.empty()) {
    owner = owner_account_from_input(to_gbk(page_.owner_address->text()));
  }
  if (!owner.accepted || owner.account.empty()) {
    const QString text = utf8("请先在“用户主页”中填写相册主人的主页地址，才能检查其备份");
    window_.append_log(to_gbk(text) + "\r\n");
    window_.show_message(text, {}, MessageKind::warning);
    return;
  }
  const SaveLocation location = read_save_location(
      page_.save_location->text(), window_.program_folder());
  if (!location.refusal.isEmpty()) {
    window_.show_message(location.refusal, {}, MessageKind::warning);
    return;
  }
  const std::filesystem::path folder =
      location.root / path_from_gbk(owner_folder_name(owner.account));
  page_.status->clear();  // what it told of an earlier action is past
  window_.append_log(backup_log::check_starting(folder) + "\r\n");
  start_check(folder, false);
}

void BackupTask::set_checking(bool checking) {
  checking_ = checking;
  page_.check_backup->setEnabled(!checking);
}

void BackupTask::start_check(const std::filesystem::path& folder, bool after_repair) {
  set_checking(true);
  WindowThread& thread = window_.window_thread();
  const std::atomic<bool>& stop = window_.stop_signal().flag();
  window_.workers().start_worker_thread([this, &thread, &stop, folder, after_repair,
                                         alive = alive_] {
    // One processor is left to the window and to a download that may be running.
    auto check = std::make_shared<const BackupCheck>(check_backup(folder, 1, &stop));
    if (stop) return;
    thread.post([this, alive, folder, check, after_repair] {
      if (*alive) show_check(folder, check, after_repair);
    });
  });
}

void BackupTask::show_check(const std::filesystem::path& folder,
                            std::shared_ptr<const BackupCheck> check, bool after_repair) {
  set_checking(false);
  if (!check->is_backup) {
    window_.append_log(backup_log::no_backup(folder) + "\r\n\r\n");
    return;
  }
  Text lines;
  for (const Text& line : backup_log::check_lines(*check)) lines += line + "\r\n";
  window_.append_log(lines + "\r\n");
  // After a repair what is left could not be fetched: asking again would not change it.
  const int damaged = photos_to_repair(*check);
  if (damaged == 0 || after_repair) return;
  window_.messages().show_with_offer(to_qt(backup_log::repair_offer(damaged)),
                                     MessageKind::warning, utf8("修复"),
                                     [this, alive = alive_, folder, check] {
                                       if (*alive && !checking_) repair(folder, check);
                                     });
}

void BackupTask::repair(const std::filesystem::path& folder,
                        std::shared_ptr<const BackupCheck> check) {
  set_checking(true);
  auto gate = std::make_shared<TransferGate>();
  repair_gate_ = gate;
  WindowThread& thread = window_.window_thread();
  HttpClient& http = window_.http();
  window_.workers().start_worker_thread([this, &thread, &http, folder, check, gate,
                                         alive = alive_] {
    GatePacing pacing(*gate);
    RepairContext context{http, *gate, pacing, [&thread, this, alive](const Text& line) {
                            thread.post([this, alive, line] {
                              if (*alive) window_.append_log(line + "\r\n");
                            });
                          }};
    const RepairReport report = repair_backup(*check, context);
    thread.post([this, alive, folder, cancelled = report.cancelled] {
      if (!*alive) return;
      repair_gate_.reset();
      if (cancelled) return set_checking(false);
      start_check(folder, true);
    });
  });
}

void BackupTask::stop_repair() {
  if (repair_gate_) repair_gate_->cancel();
}

void BackupTask::batch_finished(const DownloadReport& report) {
  if (!pages::owner_folder_of(report)) return;
  WindowThread& thread = window_.window_thread();
  const std::atomic<bool>& stop = window_.stop_signal().flag();
  window_.workers().start_worker_thread([this, &thread, &stop, report, alive = alive_] {
    // The pages follow what the batch saved; what could not be made is told in the log. Closing
    // the window stops them between two files, or while a photo is decoded.
    const std::optional<pages::PagesReport> made = pages::make_pages_after_batch(report, &stop);
    if (!made || made->stopped) return;
    const Text lines = pages::pages_log_lines(*made);
    const Text missing = pages::pages_missing(*made);
    const std::filesystem::path index = made->owner_page;
    std::error_code error;
    const bool found = !index.empty() && std::filesystem::is_regular_file(index, error);
    thread.post([this, alive, index, found, lines, missing] {
      if (!*alive) return;
      if (!lines.empty()) window_.append_log(lines);
      if (found) pages_found(index);
      // The photos are safe, but the backup is not whole: said as a failed download is.
      if (!missing.empty()) {
        window_.messages().show(to_qt(missing), false, {}, MessageKind::warning);
      }
    });
  });
}

void BackupTask::pages_found(const std::filesystem::path& index) {
  pages_ = index;
  page_.open_pages->setEnabled(true);
}

void BackupTask::owner_listed() {
  const std::string account = window_.session().owner_account();
  const std::filesystem::path listed =
      account.empty() ? std::filesystem::path() : path_from_gbk(owner_folder_name(account));
  if (!pages_.empty() && pages_.parent_path().filename() == listed) return;
  pages_.clear();
  page_.open_pages->setEnabled(false);
  const SaveLocation location =
      read_save_location(page_.save_location->text(), window_.program_folder());
  if (listed.empty() || !location.refusal.isEmpty()) return;
  // One look at one file, as the chooser's look at the save location.
  const std::filesystem::path index = location.root / listed / pages::kPageName;
  std::error_code error;
  if (std::filesystem::is_regular_file(index, error)) pages_found(index);
}

void BackupTask::open_album_pages() {
  if (pages_.empty()) return;
  const QUrl address = QUrl::fromLocalFile(QString::fromStdString(utf8_from_path(pages_)));
  window_.open_on_desktop(address, [this, alive = alive_](const QString& reason) {
    if (*alive) pages_not_opened(reason);
  });
}

// The path in the log and the message can be copied into a browser; the folder opens in the
// file manager, which may work where the browser did not.
void BackupTask::pages_not_opened(const QString& reason) {
  const Text text = pages::pages_not_opened(pages_, to_gbk(reason));
  window_.append_log(text + "\r\n\r\n");
  const QString folder = QString::fromStdString(utf8_from_path(pages_.parent_path()));
  window_.messages().show_with_offer(to_qt(text), MessageKind::warning, utf8("打开目录"),
                                     [this, alive = alive_, folder] {
                                       if (*alive) window_.open_folder(folder);
                                     });
}

}  // namespace tamberlo
