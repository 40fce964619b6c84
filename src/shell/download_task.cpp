/*
 * Runs the download of the ticked albums on a worker thread and mirrors its progress in the
 * window. A click on the download button reads a plan from the window's controls on the window
 * thread, makes a new transfer gate for that batch and hands both to download_batch on a worker.
 * PostingDownloadObserver copies each event the window needs and posts it to the window thread,
 * where it calls back into the task's batch_started to batch_finished methods to set captions, the
 * progress bar and the buttons. Pause and resume act on the newest gate only, while the window's
 * stop signal and the destructor cancel every gate.
 */
#include "shell/download_task.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>

#include "catalogue/pacing.h"
#include "download/download_batch.h"
#include "download/download_context.h"
#include "download/download_log.h"
#include "download/folder_naming.h"
#include "http/transfer_gate.h"
#include "shell/album_list_view.h"
#include "shell/main_window.h"
#include "shell/shell_text.h"
#include "shell/window_thread.h"
#include "text/text.h"

namespace tamberlo {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The worker's side: the events the window shows are copied and posted to the window thread,
// in order; a saved or failed photo shows only through its log text.
class PostingDownloadObserver final : public DownloadObserver {
 public:
  // Held by reference: each posted lambda keeps only the address of the window or task, so both
  // must still exist when the window thread runs it.
  PostingDownloadObserver(WindowThread& thread, MainWindow& window, DownloadTask& task)
      : thread_(thread), window_(window), task_(task) {}

  void log(const Text& text) override {
    // The text is copied into the lambda, since the worker's own copy may be gone before the
    // window thread gets to it.
    thread_.post([window = &window_, text] { window->append_log(text); });
  }
  void batch_started(int albums_to_download) override {
    thread_.post([task = &task_, albums_to_download] { task->batch_started(albums_to_download); });
  }
  void album_started(int number, const AlbumEntry& album) override {
    // Only the listed count is copied out, so the AlbumEntry need not outlive this call.
    thread_.post([task = &task_, number, listed_count = album.listed_count] {
      task->album_started(number, listed_count);
    });
  }
  void photo_started(int number) override {
    thread_.post([task = &task_, number] { task->photo_started(number); });
  }
  // Saved and failed photos post nothing here; they reach the window only through the log lines
  // sent to log().
  void photo_saved(int, const std::filesystem::path&) override {}
  void photo_failed(int, const Text&) override {}
  void album_finished(const AlbumReport&) override {
    thread_.post([task = &task_] { task->album_finished(); });
  }
  void batch_finished(const DownloadReport& report) override {
    thread_.post([task = &task_, report] { task->batch_finished(report); });
  }

 private:
  WindowThread& thread_;
  MainWindow& window_;
  DownloadTask& task_;
};

// A listed count of 0 (or no number at all) gives no share worth showing.
QString percentage(int position, int maximum) {
  // A maximum of 0 or less gives an empty caption, which avoids a division by zero.
  if (maximum <= 0) return {};
  // The cast truncates the share: position 3 of 8 is 37.5, shown as "37%".
  const double share = static_cast<double>(position) / static_cast<double>(maximum) * 100.0;
  return QString::number(static_cast<long long>(share)) + QLatin1Char('%');
}

}  // namespace

DownloadTask::DownloadTask(MainWindow& window) : window_(window) {
  auto button = [&window](const char* name) { return window.control_as<QPushButton>(name); };
  connect(button("按钮_下载选中"), &QPushButton::clicked, this, &DownloadTask::start);
  connect(button("按钮_暂停线程"), &QPushButton::clicked, this, &DownloadTask::pause);
  connect(button("按钮_继续下载"), &QPushButton::clicked, this, &DownloadTask::resume);
  // Stopping the window cancels every batch's gate, so each worker can reach its end.
  connect(&window.stop_signal(), &StopSignal::stopping, this, &DownloadTask::cancel_all);
}

// Cancelling the gates lets the workers end; the destructor itself does not wait for them.
DownloadTask::~DownloadTask() { cancel_all(); }

DownloadPlan DownloadTask::plan() const {
  DownloadPlan plan;
  const QString location = window_.control_as<QLineEdit>("编辑框_保存位置")->text();
  // An empty save location falls back to the program folder; any other text is converted to a
  // local path.
  plan.save_root = location.isEmpty()
                       ? std::filesystem::path(window_.program_folder().toStdString())
                       : local_path(to_local(location));
  plan.owner_account = window_.session().owner_account();
  plan.albums = window_.album_list().albums().ticked_albums();
  return plan;
}

void DownloadTask::start() {
  show_buttons(false, true, false);
  ++batches_running_;
  // A fresh gate for each batch, kept so pause, resume and cancel_all can reach it; the worker
  // holds its own shared copy.
  auto gate = std::make_shared<TransferGate>();
  gates_.push_back(gate);
  WindowThread& thread = window_.window_thread();
  MainWindow& window = window_;
  // plan() runs here, on the window thread at the click, so the worker never reads the window's
  // controls; the thread and the window are captured by reference.
  window_.workers().start_worker_thread([this, &thread, &window, gate, plan = plan()] {
    PostingDownloadObserver observer(thread, window, *this);
    GatePacing pacing(*gate);
    DownloadContext context{observer, window.session(), *gate, pacing};
    download_batch(plan, context);
  });
}

void DownloadTask::pause() {
  // Before any batch has started there is no gate to pause or resume.
  if (gates_.empty()) return;
  show_buttons(false, false, true);
  gates_.back()->pause();
}

void DownloadTask::resume() {
  if (gates_.empty()) return;
  show_buttons(false, true, false);
  gates_.back()->resume();
}

void DownloadTask::batch_started(int albums_to_download) {
  window_.set_caption("标签_选择了相册数量",
                      utf8("总共需下载[") + QString::number(albums_to_download) + utf8("]个相册"));
}

void DownloadTask::album_started(int number, const Text& listed_count) {
  listed_count_ = listed_count;
  // A negative count becomes 0, which keeps the bar's range valid and makes percentage() show
  // nothing.
  photo_maximum_ = std::max(0, leading_integer(listed_count));
  window_.set_caption("标签_正在下载相册",
                      utf8("下载到第[") + QString::number(number) + utf8("]个相册"));
  window_.set_caption("标签_进度条比例", QString());
  window_.set_progress(0, photo_maximum_);
}

void DownloadTask::photo_started(int number) {
  window_.set_progress(number, photo_maximum_);
  window_.set_caption("标签_进度条比例", percentage(number, photo_maximum_));
  // The caption is the listed count, then the photo number: listed "120" at photo 5 reads "120/5".
  window_.set_caption("标签_第多少张照片",
                      to_qt(listed_count_) + QLatin1Char('/') + QString::number(number));
}

void DownloadTask::album_finished() { window_.set_caption("标签_第多少张照片", QString()); }

void DownloadTask::batch_finished(const DownloadReport& report) {
  // Only the counter decides running(), so the download button comes back here, once the batch has
  // finished.
  --batches_running_;
  show_buttons(true, false, false);
  window_.set_caption("标签_第多少张照片", utf8("下载完成"));
  // The end of work that ran meanwhile: the window stays usable while the message is open.
  window_.messages().show(to_qt(download_log::closing_message(report)), false, {},
                          report.complete() ? MessageKind::information : MessageKind::warning);
}

void DownloadTask::show_buttons(bool download, bool pause, bool resume) {
  // The three buttons share one spot, so exactly the one the flags name should be visible.
  window_.control("按钮_下载选中")->setVisible(download);
  window_.control("按钮_暂停线程")->setVisible(pause);
  window_.control("按钮_继续下载")->setVisible(resume);
}

void DownloadTask::cancel_all() {
  for (const auto& gate : gates_) gate->cancel();
}

}  // namespace tamberlo
