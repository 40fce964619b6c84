// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>

// "检查备份" and "打开相册浏览" beside the save location. The check reads every photo of the
// owner folder (the save location and the owner in the address box) on a worker and writes
// what it found to the operation log; when photos are missing, changed or damaged its message
// offers "修复", which fetches them again on a worker, logs each, and checks again. The album
// pages of the owner folder open in the desktop's browser once a batch has ended and the
// folder has them.
namespace tamberlo {

class MainWindow;
struct CataloguePage;
struct BackupCheck;
struct DownloadReport;
class TransferGate;

class BackupTask final : public QObject {
  Q_OBJECT

 public:
  using Opener = std::function<bool(const QUrl& address)>;

  BackupTask(MainWindow& window, CataloguePage& page);
  ~BackupTask() override;

  // Tests open nothing on the desktop.
  void set_opener(Opener opener) { opener_ = std::move(opener); }

  void check();
  // A check or a repair is running.
  bool checking() const { return checking_; }
  // Window thread, after every batch: the owner folder's pages are looked for on a worker.
  void batch_finished(const DownloadReport& report);
  void open_album_pages();

 private:
  void start_check(const std::filesystem::path& folder, bool after_repair);
  void show_check(const std::filesystem::path& folder, std::shared_ptr<const BackupCheck> check,
                  bool after_repair);
  void repair(const std::filesystem::path& folder, std::shared_ptr<const BackupCheck> check);
  void stop_repair();
  void set_checking(bool checking);
  void pages_found(const std::filesystem::path& index);

  MainWindow& window_;
  CataloguePage& page_;
  Opener opener_;
  bool checking_ = false;
  std::shared_ptr<TransferGate> repair_gate_;  // the repair running, cancelled as the window closes
  std::filesystem::path pages_;  // the owner folder's index.html, once a batch found it
  // Gone with the task: a worker's result posted after it is dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tamberlo
