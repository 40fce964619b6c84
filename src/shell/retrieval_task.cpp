// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/retrieval_task.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>

#include "catalogue/catalogue_log.h"
#include "catalogue/pacing.h"
#include "http/cookie_store.h"
#include "http/transfer_gate.h"
#include "shell/album_list_view.h"
#include "shell/backup_task.h"
#include "shell/cover_loader.h"
#include "shell/embedded_browser.h"
#include "shell/main_window.h"
#include "shell/shell_text.h"
#include "shell/window_thread.h"

namespace tamberlo {
namespace {

// The browser answers a script within moments; a page that never answers must not hold the
// retrieval back for good.
constexpr std::chrono::seconds kCookieReadLimit{10};

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The worker's side: each event is copied and posted to the window thread, in order. Log texts
// that follow each other without a pause (a line per album of a list of thousands) go over as
// one text, so the window appends them at once instead of line by line.
class PostingAlbumListObserver final : public AlbumListObserver {
 public:
  PostingAlbumListObserver(WindowThread& thread, RetrievalTask& task, int run)
      : thread_(thread), task_(task), run_(run) {}
  ~PostingAlbumListObserver() override { flush_log(); }

  void log(const Text& text) override { pending_log_ += text; }
  void album_page_opened(const Text& address) override {
    flush_log();
    thread_.post([task = &task_, run = run_, address] { task->album_page_opened(run, address); });
  }
  void albums_listed(const std::vector<AlbumEntry>& albums) override {
    flush_log();
    thread_.post(
        [task = &task_, run = run_, albums, rows = AlbumListModel::rows_of(albums)]() mutable {
          task->albums_listed(run, albums, std::move(rows));
        });
  }
  void album_access_probed(const AlbumEntry& album) override {
    flush_log();
    thread_.post([task = &task_, run = run_, album] { task->album_access_probed(run, album); });
  }
  // Before the retrieval's end is posted, and before any pause: the engine logs nothing while
  // it waits without another event first.
  void flush_log() {
    if (pending_log_.empty()) return;
    thread_.post(
        [task = &task_, run = run_, text = std::move(pending_log_)] { task->log(run, text); });
    pending_log_.clear();
  }

 private:
  WindowThread& thread_;
  RetrievalTask& task_;
  int run_;
  Text pending_log_;
};

// The share of the albums listed, as the bar would show it: the fraction dropped.
QString percentage(int position, int maximum) {
  const double percent = static_cast<double>(position) / maximum * 100;
  return QString::number(static_cast<int>(percent)) + QLatin1Char('%');
}

}  // namespace

RetrievalTask::RetrievalTask(MainWindow& window, const CataloguePage& page)
    : window_(window),
      page_(page),
      gate_(std::make_shared<TransferGate>()),
      covers_(std::make_unique<CoverLoader>(window)) {
  connect(page.fetch, &QPushButton::clicked, this, &RetrievalTask::start);
  // Raised on the window thread as the window closes, before the workers are joined.
  connect(&window.stop_signal(), &StopSignal::stopping, this, &RetrievalTask::cancel);
}

RetrievalTask::~RetrievalTask() { cancel(); }

void RetrievalTask::start() {
  // The button is off while a batch runs; Enter in the address box and a click already queued
  // must not start one either.
  if (window_.downloading()) return;
  QLineEdit* input = page_.owner_address;
  // Only a truly empty box is refused here; blanks go on and are refused by the engine.
  if (input->text().isEmpty()) {
    window_.show_message(utf8("您输入的内容为空"), [input] { input->setFocus(); },
                         MessageKind::warning);
    return;
  }
  const int run = ++run_;
  set_running(true);
  // The browser answers through the event loop; whichever comes first, answer or limit, goes on.
  auto answered = std::make_shared<bool>(false);
  auto go_on = [this, run, answered](const QString& cookies) {
    if (*answered) return;
    *answered = true;
    begin(run, cookies);
  };
  QTimer::singleShot(kCookieReadLimit, this, [go_on] { go_on(QString()); });
  window_.browser().read_document_cookies(go_on);
}

void RetrievalTask::begin(int run, const QString& cookies) {
  if (run != run_ || window_.stop_signal().raised()) return;
  if (page_.service->currentIndex() != 0) {
    set_running(false);
    return;
  }
  process_cookie_store().set_browser_cookie_text(to_gbk(cookies));
  page_.status->setText(utf8("温馨提示：正在获取相册列表..."));
  window_.append_log(catalogue_log::retrieval_starting());
  page_.canvas->setVisible(false);

  request_.owner_input = to_gbk(page_.owner_address->text());
  request_.own_albums = page_.own_albums->isChecked();
  with_covers_ = page_.with_covers->isChecked();
  // The retrieval a new press replaces stops where it is.
  gate_->cancel();
  gate_ = std::make_shared<TransferGate>();
  WindowThread& thread = window_.window_thread();
  HttpClient& http = window_.http();
  window_.workers().start_worker_thread(
      [this, &thread, &http, run, request = request_, gate = gate_] {
        thread.post([this, run] { worker_started(run); });
        PostingAlbumListObserver observer(thread, *this, run);
        GatePacing pacing(*gate);
        AlbumListResult result = retrieve_album_list(request, observer, http, pacing, gate.get());
        observer.flush_log();
        thread.post([this, run, result = std::move(result)] { finished(run, result); });
      });
}

void RetrievalTask::worker_started(int run) {
  if (run != run_) return;
  page_.canvas->setVisible(true);
  page_.status->setText(utf8("群相册获取中，耐心等待..."));
  window_.set_progress(0, 1);
  // The share a previous list or batch reached is not this retrieval's.
  page_.percentage->setText(QString());
}

// The rows of the previous retrieval stay until this one has a list to show: a list that could
// not be fetched leaves them as they were.
void RetrievalTask::replace_rows(int run) {
  if (rows_of_run_ == run) return;
  rows_of_run_ = run;
  // The old list's covers are of no use any more.
  covers_->stop();
  AlbumListView& list = window_.album_list();
  list.albums().clear();
  // The place the old list was scrolled to means nothing in the new one.
  list.scrollToTop();
  list.hide_program_columns();
  list.show_covers(with_covers_);
}

void RetrievalTask::log(int run, const Text& text) {
  if (run == run_) window_.append_log(text);
}

void RetrievalTask::album_page_opened(int run, const Text& address) {
  if (run == run_) window_.browser().set_address(to_qt(address));
}

void RetrievalTask::albums_listed(int run, const std::vector<AlbumEntry>& albums,
                                  std::vector<AlbumListModel::Row> rows) {
  if (run != run_) return;
  replace_rows(run);
  const int total = static_cast<int>(albums.size());
  if (total > 0) {
    window_.set_progress(total, total);
    page_.percentage->setText(percentage(total, total));
  }
  window_.album_list().albums().append_rows(std::move(rows));
  if (with_covers_) covers_->start(albums);
}

// The probe asked the service again for a withheld album: once granted, it is ticked as an
// album granted from the start would have been.
void RetrievalTask::album_access_probed(int run, const AlbumEntry& album) {
  if (run != run_ || album.access != AlbumAccess::granted) return;
  AlbumListModel& albums = window_.album_list().albums();
  const int row = album.serial - 1;
  albums.grant(row, album.data_address);
  albums.set_ticked(row, true);
}

void RetrievalTask::finished(int run, const AlbumListResult& result) {
  if (run != run_) return;
  set_running(false);
  switch (result.outcome) {
    case AlbumListOutcome::cancelled:
      break;
    case AlbumListOutcome::listed:
      replace_rows(run);
      window_.session().set_owner_account(result.owner_account);
      window_.session().set_owner_list_whole(result.whole());
      window_.backup().owner_listed();
      show_total(static_cast<int>(result.albums.size()));
      break;
    case AlbumListOutcome::bad_input:
    case AlbumListOutcome::not_fetched:
    case AlbumListOutcome::no_such_owner:
    case AlbumListOutcome::not_a_list:
      // The list shown stays, and so does the owner account it belongs to: a mistyped address
      // asked for nothing, and a list that could not be had is no list of nothing.
      page_.canvas->setVisible(false);
      page_.status->setText(to_qt(result.message));
      show_refusal(result);
      break;
  }
}

// A refused address is shown with one the service would take below it.
void RetrievalTask::show_refusal(const AlbumListResult& result) {
  Text text = result.message;
  if (result.outcome == AlbumListOutcome::bad_input) {
    text += "\n" + catalogue_log::accepted_form();
  }
  window_.messages().show(to_qt(text), false, {}, MessageKind::warning);
}

void RetrievalTask::show_total(int albums) {
  page_.canvas->setVisible(false);
  page_.status->setText(utf8("相册获取完毕，共计：") + QString::number(albums) + utf8("个,"));
}

void RetrievalTask::cancel() { gate_->cancel(); }

void RetrievalTask::set_running(bool running) {
  running_ = running;
  window_.show_task_availability();
}

}  // namespace tamberlo
