// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/tasks/download_task.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <algorithm>
#include <filesystem>

#include "backup/album_manifest_keeper.h"
#include "catalogue/pacing.h"
#include "download/download_batch.h"
#include "download/download_context.h"
#include "download/download_log.h"
#include "download/folder_naming.h"
#include "http/http_client.h"
#include "http/transfer_gate.h"
#include "shell/settings/save_location.h"
#include "shell/settings/session_state.h"
#include "shell/shell_text.h"
#include "shell/tasks/backup_task.h"
#include "shell/tasks/stop_signal.h"
#include "shell/tasks/task_host.h"
#include "shell/tasks/window_thread.h"
#include "shell/tasks/worker_threads.h"
#include "shell/window/album_list_model.h"
#include "shell/window/album_list_view.h"
#include "text/text.h"

namespace tamberlo {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The worker's side: the events the window shows are copied and posted to the window thread,
// in order. A photo shows when it is done; its start and its file show nowhere.
class PostingDownloadObserver final : public DownloadObserver {
 public:
  PostingDownloadObserver(WindowThread& thread, TaskHost& host, DownloadTask& task)
      : thread_(thread), host_(host), task_(task) {}

  void log(const Text& text) override {
    thread_.post([host = &host_, text] { host->append_log(text); });
  }
  void batch_started(int albums_to_download) override {
    thread_.post([task = &task_, albums_to_download] { task->batch_started(albums_to_download); });
  }
  void album_started(int album, const AlbumEntry&) override {
    thread_.post([task = &task_, album] { task->album_started(album); });
  }
  void photos_found(int album, int photos) override {
    thread_.post([task = &task_, album, photos] { task->photos_found(album, photos); });
  }
  void photo_saved(int album, int, const std::filesystem::path&, std::uintmax_t) override {
    thread_.post(
        [task = &task_, album] { task->photo_done(album, DownloadTask::PhotoDone::saved); });
  }
  void photo_skipped(int album, int, const std::filesystem::path&) override {
    thread_.post(
        [task = &task_, album] { task->photo_done(album, DownloadTask::PhotoDone::skipped); });
  }
  void photo_failed(int album, int, const Text&) override {
    thread_.post(
        [task = &task_, album] { task->photo_done(album, DownloadTask::PhotoDone::failed); });
  }
  void album_finished(int album, const AlbumReport& report) override {
    thread_.post([task = &task_, album, report] { task->album_finished(album, report); });
  }
  void batch_finished(const DownloadReport& report) override {
    thread_.post([task = &task_, report] { task->batch_finished(report); });
  }

 private:
  WindowThread& thread_;
  TaskHost& host_;
  DownloadTask& task_;
};

// A count of 0 (or no number at all) gives no share worth showing.
QString percentage(int position, int maximum) {
  if (maximum <= 0) return {};
  const double share = static_cast<double>(position) / static_cast<double>(maximum) * 100.0;
  return QString::number(static_cast<long long>(share)) + QLatin1Char('%');
}

// What the column "下载状态" says of an album of the batch. A paused album keeps its count, so
// the user sees how far it came.
QString state_text(const BatchProgress::Album& album, bool paused) {
  using State = BatchProgress::AlbumState;
  switch (album.state) {
    case State::waiting:
      return utf8("等待");
    case State::downloading: {
      const int photos = std::max(album.photos, album.done());
      QString text = utf8(paused ? "已暂停 " : "下载中 ") + QString::number(album.done()) +
                     QLatin1Char('/') + QString::number(photos);
      const QString share = percentage(album.done(), photos);
      return share.isEmpty() ? text : text + QLatin1Char(' ') + share;
    }
    case State::done:
      return utf8("完成");
    case State::failed:
      if (album.album_failed) return utf8("失败（未能下载）");
      return utf8("失败（") + QString::number(album.failed) + utf8("张）");
    case State::skipped:
      return utf8("跳过（无权限）");
  }
  return {};
}

// What a batch did not save, short enough for the status line; the message and the log give
// the whole account.
QString shortfall_words(const DownloadReport& report) {
  QStringList parts;
  if (report.photos_failed > 0) {
    parts.append(utf8("失败") + QString::number(report.photos_failed) + utf8("张"));
  }
  if (report.albums_failed > 0) {
    parts.append(QString::number(report.albums_failed) + utf8("个相册未能下载"));
  }
  if (report.albums_skipped > 0) {
    parts.append(QString::number(report.albums_skipped) + utf8("个相册已跳过"));
  }
  if (report.albums_cut_short > 0) {
    parts.append(QString::number(report.albums_cut_short) + utf8("个相册数据不完整"));
  }
  if (report.album_list_cut_short) parts.append(utf8("相册列表不完整"));
  if (report.disk_full) parts.append(utf8("磁盘空间不足"));
  return parts.join(utf8("，"));
}

}  // namespace

DownloadTask::DownloadTask(TaskHost& host, const CataloguePage& page, BackupTask& backup)
    : host_(host), page_(page), backup_(backup) {
  connect(page.download, &QPushButton::clicked, this, &DownloadTask::start);
  connect(page.pause, &QPushButton::clicked, this, &DownloadTask::pause);
  connect(page.resume, &QPushButton::clicked, this, &DownloadTask::resume);
  connect(&host.stop_signal(), &StopSignal::stopping, this, &DownloadTask::cancel_all);
}

DownloadTask::~DownloadTask() { cancel_all(); }

DownloadPlan DownloadTask::plan(const std::filesystem::path& save_root) const {
  DownloadPlan plan;
  plan.save_root = save_root;
  plan.owner_account = host_.session().owner_account();
  plan.albums = page_.albums->albums().ticked_albums();
  plan.options.albums_at_once = page_.albums_at_once->value();
  plan.options.skip_saved = page_.skip_saved->isChecked();
  if (host_.session().owner_list_whole()) plan.listed_albums = page_.albums->albums().all_albums();
  return plan;
}

void DownloadTask::start() {
  // The button waits while a list is fetched: the rows it would download are being replaced.
  if (host_.fetching_list()) return;
  QLineEdit* location_box = page_.save_location;
  const SaveLocation location = read_save_location(location_box->text(), host_.program_folder());
  DownloadPlan batch = plan(location.root);
  if (batch.albums.empty()) {
    // Nothing would be downloaded: no worker, the buttons stay as they are.
    const Text nothing = download_log::closing_message(DownloadReport{});
    host_.append_log(nothing + "\r\n\r\n");
    host_.messages().show(to_qt(nothing), true, {}, MessageKind::warning);
    return;
  }
  if (!location.refusal.isEmpty()) {
    host_.show_message(
        location.refusal, [location_box] { location_box->setFocus(); }, MessageKind::warning);
    return;
  }
  host_.append_log(location.log_line);
  // What the status line told of an earlier action (a refused address, the end of a batch) is
  // past.
  page_.status->clear();
  show_buttons(false, true, false);
  ++batches_running_;
  host_.show_task_availability();
  auto gate = std::make_shared<TransferGate>();
  gates_.push_back(gate);
  album_ids_.clear();
  for (const AlbumEntry& album : batch.albums) album_ids_.push_back(album.id);
  progress_ = std::make_unique<BatchProgress>(batch);
  newest_album_ = 0;
  paused_ = false;
  show_batch_progress();  // the bar and captions of an earlier batch or list are not this one's
  AlbumListModel& albums = page_.albums->albums();
  albums.clear_states();
  for (std::size_t at = 0; at < album_ids_.size(); ++at) show_album_state(static_cast<int>(at));

  WindowThread& thread = host_.window_thread();
  TaskHost& host = host_;
  host_.workers().start_worker_thread([this, &thread, &host, gate, batch = std::move(batch)] {
    PostingDownloadObserver observer(thread, host, *this);
    GatePacing pacing(*gate);
    DownloadContext context{observer, host.http(), *gate, pacing};
    context.hosts = host.hosts();
    AlbumManifestKeeper album_data;
    context.keeper = &album_data;
    download_batch(batch, context);
  });
}

void DownloadTask::pause() {
  if (gates_.empty() || paused_) return;
  show_buttons(false, false, true);
  gates_.back()->pause();
  show_paused(true);
}

void DownloadTask::resume() {
  if (gates_.empty() || !paused_) return;
  show_buttons(false, true, false);
  gates_.back()->resume();
  show_paused(false);
}

// The rows, the status line and the log tell it, not only the button's caption.
void DownloadTask::show_paused(bool paused) {
  paused_ = paused;
  if (paused) {
    status_before_pause_ = page_.status->text();
    page_.status->setText(utf8("下载已暂停，按“继续下载”接着下载"));
    host_.append_log(download_log::batch_paused());
  } else {
    page_.status->setText(status_before_pause_);
    host_.append_log(download_log::batch_resumed());
  }
  for (std::size_t at = 0; at < album_ids_.size(); ++at) show_album_state(static_cast<int>(at));
}

void DownloadTask::batch_started(int albums_to_download) {
  page_.albums_chosen->setText(utf8("总共需下载[") + QString::number(albums_to_download) +
                               utf8("]个相册"));
  show_batch_progress();
}

void DownloadTask::album_started(int album) {
  progress_->album_started(album);
  // Several albums may run at once: the caption names the furthest one begun.
  newest_album_ = std::max(newest_album_, album);
  page_.album_reached->setText(utf8("下载到第[") + QString::number(newest_album_) +
                               utf8("]个相册"));
  show_album_state(progress_->plan_index(album));
}

void DownloadTask::photos_found(int album, int photos) {
  progress_->photos_found(album, photos);
  show_album_state(progress_->plan_index(album));
  show_batch_progress();
}

void DownloadTask::photo_done(int album, PhotoDone done) {
  switch (done) {
    case PhotoDone::saved:
      progress_->photo_saved(album, 0);
      break;
    case PhotoDone::skipped:
      progress_->photo_skipped(album);
      break;
    case PhotoDone::failed:
      progress_->photo_failed(album);
      break;
  }
  show_album_state(progress_->plan_index(album));
  show_batch_progress();
}

void DownloadTask::album_finished(int album, const AlbumReport& report) {
  progress_->album_finished(album, report);
  show_album_state(progress_->plan_index(album));
  show_batch_progress();
}

void DownloadTask::show_batch_progress() {
  const int done = progress_->photos_done();
  const int total = progress_->photos_total();
  host_.set_progress(done, total);
  page_.percentage->setText(percentage(done, total));
  // Done first, as the rows and the percentage read.
  page_.photos_done->setText(QString::number(done) + QLatin1Char('/') + QString::number(total));
}

void DownloadTask::show_album_state(int plan_index) {
  if (plan_index < 0 || plan_index >= static_cast<int>(album_ids_.size())) return;
  AlbumListModel& albums = page_.albums->albums();
  const int row = albums.row_of(album_ids_[static_cast<std::size_t>(plan_index)]);
  if (row >= 0) {
    albums.set_state(
        row, state_text(progress_->albums()[static_cast<std::size_t>(plan_index)], paused_));
  }
}

void DownloadTask::batch_finished(const DownloadReport& report) {
  --batches_running_;
  paused_ = false;
  host_.show_task_availability();
  // A question whether to leave while the download runs no longer holds.
  if (!running()) host_.messages().withdraw_questions();
  show_buttons(true, false, false);
  show_batch_end(report);
  backup_.batch_finished(report);
  // The end of work that ran meanwhile: the window stays usable while the message is open.
  host_.messages().show(to_qt(download_log::closing_message(report)), false, {},
                        report.complete() ? MessageKind::information : MessageKind::warning);
}

// The captions and the bar tell a batch that saved everything from one that did not, as the
// log and the message do: the bar is full once every photo was gone through, saved or not.
void DownloadTask::show_batch_end(const DownloadReport& report) {
  if (report.complete()) {
    page_.photos_done->setText(utf8("下载完成"));
    page_.status->setText(utf8("全部下载完毕"));
    return;
  }
  page_.photos_done->setText(utf8("未能全部保存"));
  const QString words = utf8("下载结束，未能全部保存：") + shortfall_words(report);
  page_.status->setText(words);
  host_.show_progress_shortfall(words);
}

void DownloadTask::show_buttons(bool download, bool pause, bool resume) {
  page_.download->setVisible(download);
  page_.pause->setVisible(pause);
  page_.resume->setVisible(resume);
}

void DownloadTask::cancel_all() {
  for (const auto& gate : gates_) gate->cancel();
}

}  // namespace tamberlo
