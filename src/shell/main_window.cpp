// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "catalogue/service_hosts.h"
#include "http/transfer_gate.h"
#include "shell/access_task.h"
#include "shell/album_list_view.h"
#include "shell/backup_task.h"
#include "shell/clickable_label.h"
#include "shell/download_task.h"
#include "shell/embedded_browser.h"
#include "shell/find_window.h"
#include "shell/folder_chooser.h"
#include "shell/retrieval_task.h"
#include "shell/shell_text.h"
#include "shell/update_check.h"
#include "shell/window_settings.h"
#include "shell/window_state_keeper.h"
#include "text/control_characters.h"

namespace tamberlo {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The service's home page opens this long after the window shows.
constexpr int kHomePageDelayMs = 2000;

constexpr int kStartWidth = 936;
constexpr int kStartHeight = 627;

// The bar's property the style sheet colours by.
constexpr char kShortfall[] = "shortfall";

void mark_shortfall(QProgressBar* bar, bool shortfall, const QString& words) {
  bar->setProperty(kShortfall, shortfall);
  bar->setToolTip(words);
  bar->setAccessibleDescription(words);
  // A style sheet reads a dynamic property only when the widget is polished again.
  bar->style()->unpolish(bar);
  bar->style()->polish(bar);
  bar->update();
}

QWidget* page(QTabWidget* tabs, const char* name, const char* caption) {
  auto* widget = new QWidget;
  widget->setObjectName(utf8(name));
  tabs->addTab(widget, utf8(caption));
  return widget;
}

}  // namespace

MainWindow::MainWindow(Options options)
    : http_(*options.http),
      program_folder_(without_trailing_separator(
          options.program_folder.isEmpty() ? pictures_save_folder() : options.program_folder)),
      cover_cache_folder_(options.cover_cache_folder),
      settings_(options.settings_file.isEmpty()
                    ? std::make_unique<WindowSettings>()
                    : std::make_unique<WindowSettings>(options.settings_file)),
      folder_chooser_([this](const QString& title, const QString& initial,
                             std::function<void(const QString&)> chosen) {
        choose_folder(title, initial, &stop_, std::move(chosen), this);
      }),
      desktop_opener_(open_with_desktop),
      update_gate_(std::make_shared<TransferGate>()) {
  build_layout(options.with_browser);
  messages_.centre_on(this);
  connect_handlers();
  restore_settings();
  new WindowStateKeeper(*this);  // owned by the window
  retrieval_ = std::make_unique<RetrievalTask>(*this, catalogue_);
  access_ = std::make_unique<AccessTask>(*this, login_);
  download_ = std::make_unique<DownloadTask>(*this, catalogue_);
  backup_ = std::make_unique<BackupTask>(*this, catalogue_);
}

MainWindow::~MainWindow() {
  stop_tasks();
  find_window_.reset();
}

void MainWindow::build_layout(bool with_browser) {
  setObjectName(QStringLiteral("tamberlo_main_window"));
  setWindowTitle(utf8("Tamberlo 网易163相册 批量下载"));

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(utf8("选择夹1"));
  auto* window_layout = new QVBoxLayout(this);
  // The tab control at 5,8 923 wide; it takes the rest of the window's height.
  window_layout->setContentsMargins(5, 8, kStartWidth - 5 - 923, 8);
  window_layout->addWidget(tabs_);
  login_ = build_login_page(page(tabs_, "登录页", "  第一步：登录  "), with_browser);
  catalogue_ = build_catalogue_page(page(tabs_, "相册页", "  第二步：获取相册    "));
  help_ = build_help_page(page(tabs_, "帮助页", "  帮助"));
  tabs_->setCurrentIndex(0);

  move(50, 50);
  resize(kStartWidth, kStartHeight);
}

void MainWindow::connect_handlers() {
  connect(login_.open, &QPushButton::clicked, this, &MainWindow::open_address);
  // Enter in the browser's address does what "打开" does.
  connect(login_.address, &QLineEdit::returnPressed, this, &MainWindow::open_address);
  connect(login_.back, &QPushButton::clicked, login_.browser, &EmbeddedBrowser::go_back);
  connect(login_.browser, &EmbeddedBrowser::navigated, this, &MainWindow::follow_browser);
  // Enter in the owner's address does what the button beside it does.
  connect(catalogue_.owner_address, &QLineEdit::returnPressed, catalogue_.fetch,
          &QPushButton::click);
  connect(catalogue_.tick_all, &QCheckBox::clicked, this, &MainWindow::select_all_clicked);
  connect(catalogue_.invert_ticks, &QCheckBox::clicked, this, &MainWindow::invert_clicked);
  connect(catalogue_.find, &ClickableLabel::pressed, this, &MainWindow::open_find_window);
  auto* find_key = new QShortcut(QKeySequence::Find, this);
  connect(find_key, &QShortcut::activated, this, &MainWindow::open_find_window);
  connect(catalogue_.choose_location, &QPushButton::clicked, this,
          &MainWindow::choose_save_location);
  connect(catalogue_.open_folder, &QPushButton::clicked, this, &MainWindow::open_save_folder);
  connect(help_.check_update, &QPushButton::clicked, this, &MainWindow::check_for_update);
  connect(help_.home_page, &ClickableLabel::pressed, this, &MainWindow::open_home_page);
  connect(help_.support_page, &QPushButton::clicked, this, &MainWindow::open_support_page);
}

FindWindow& MainWindow::find_window() {
  if (!find_window_) {
    find_window_ = std::make_unique<FindWindow>(
        *catalogue_.albums, [this](const QString& text) { show_message(text); });
  }
  return *find_window_;
}

void MainWindow::show_message(const QString& text, std::function<void()> answered,
                              MessageKind kind) {
  messages_.show(text, true, std::move(answered), kind);
}

void MainWindow::append_log(const std::string& gbk_text) {
  // Album names come from the service: control characters in them are shown as "?", the log's
  // own line ends and tabs stay.
  const std::string text = replace_control_characters(gbk_text, LineBreaks::kept);
  log_text_ += text;
  QPlainTextEdit* log = catalogue_.log;
  QString shown = to_qt(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor end(log->document());
  end.movePosition(QTextCursor::End);
  end.insertText(shown);
  log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

void MainWindow::set_progress(int position, int maximum) {
  QProgressBar* bar = catalogue_.progress;
  bar->setRange(0, std::max(maximum, 1));
  bar->setValue(position);
  if (bar->property(kShortfall).toBool()) mark_shortfall(bar, false, {});
}

void MainWindow::show_progress_shortfall(const QString& words) {
  mark_shortfall(catalogue_.progress, true, words);
}

void MainWindow::show_task_availability() {
  // Built before the tasks: nothing runs yet.
  if (!retrieval_ || !download_) return;
  QPushButton* fetch = catalogue_.fetch;
  fetch->setEnabled(!downloading());
  fetch->setToolTip(downloading() ? utf8("正在下载相册，下载结束后才能获取相册列表") : QString());
  QPushButton* download = catalogue_.download;
  download->setEnabled(!fetching_list());
  download->setToolTip(fetching_list() ? utf8("正在获取相册列表，获取完毕后才能下载") : QString());
}

bool MainWindow::downloading() const { return download_ && download_->running(); }

bool MainWindow::fetching_list() const { return retrieval_ && retrieval_->running(); }

void MainWindow::set_page(int page) { tabs_->setCurrentIndex(page); }

void MainWindow::run_startup_sequence() {
  help_.version->setText(utf8(kVersion));
  product_identifier_ = kProductIdentifier;
  // Where the user saved last time; at the first start a folder of the user's own.
  catalogue_.save_location->setText(settings_->save_location().value_or(
      settings_->remembers() ? pictures_save_folder() : program_folder_));
  QTimer::singleShot(kHomePageDelayMs, this, [this] {
    if (!stop_.raised()) {
      login_.browser->set_address(
          QString::fromStdString("http://" + service_hosts().web_host + "/"));
    }
  });
}

void MainWindow::stop_tasks() {
  // Every gate is cancelled as the signal rises, so each worker reaches its end at once.
  stop_.raise();
  update_gate_->cancel();
  window_thread_.close();
  messages_.close_all();
  workers_.join_all();
}

void MainWindow::restore_settings() {
  if (const auto geometry = settings_->geometry()) restoreGeometry(*geometry);
  if (const auto address = settings_->owner_address()) {
    catalogue_.owner_address->setText(*address);
  }
  if (const auto own = settings_->own_albums()) {
    catalogue_.own_albums->setChecked(*own);
  }
  if (const auto covers = settings_->with_covers()) {
    catalogue_.with_covers->setChecked(*covers);
  }
  if (const auto albums = settings_->albums_at_once()) {
    catalogue_.albums_at_once->setValue(*albums);
  }
  // A new user who runs the same download twice would otherwise get every photo twice.
  catalogue_.skip_saved->setChecked(settings_->skip_saved().value_or(true));
}

void MainWindow::remember_settings() {
  if (!settings_->remembers()) return;
  settings_->set_save_location(catalogue_.save_location->text());
  settings_->set_owner_address(catalogue_.owner_address->text());
  settings_->set_own_albums(catalogue_.own_albums->isChecked());
  settings_->set_with_covers(catalogue_.with_covers->isChecked());
  settings_->set_albums_at_once(catalogue_.albums_at_once->value());
  settings_->set_skip_saved(catalogue_.skip_saved->isChecked());
  settings_->set_geometry(saveGeometry());
  settings_->sync();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (download_->running() && !leaving_confirmed_) {
    event->ignore();
    if (asking_to_leave_) return;
    asking_to_leave_ = true;
    messages_.ask(utf8("下载尚未完成，确定要退出吗？"), [this](bool yes) {
      asking_to_leave_ = false;
      if (!yes) return;
      leaving_confirmed_ = true;
      // The answer may come while the close that asked is still being handled.
      QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    return;
  }
  remember_settings();
  stop_tasks();
  if (find_window_) find_window_->close();
  QWidget::closeEvent(event);
}

void MainWindow::open_address() { login_.browser->set_address(login_.address->text()); }

void MainWindow::follow_browser(const QUrl& address) {
  login_.back->setEnabled(login_.browser->can_go_back());
  // The address as typed stays while the page is the one it names; a link, a form or the back
  // button shows where the browser is now.
  QLineEdit* box = login_.address;
  if (QUrl::fromUserInput(box->text()) != address) box->setText(address.toString());
}

void MainWindow::select_all_clicked() {
  if (!catalogue_.tick_all->isChecked()) return;
  catalogue_.invert_ticks->setChecked(false);
  catalogue_.albums->albums().tick_all();
}

void MainWindow::invert_clicked() {
  if (!catalogue_.invert_ticks->isChecked()) return;
  catalogue_.tick_all->setChecked(false);
  catalogue_.albums->albums().invert_ticks();
}

void MainWindow::open_find_window() {
  FindWindow& window = find_window();
  // Beside the list, where it hides neither the rows it finds nor the address row above them;
  // kept on the screen the main window is on.
  if (!window.isVisible()) {
    const AlbumListView* albums = catalogue_.albums;
    const QRect list = QRect(albums->mapToGlobal(QPoint(0, 0)), albums->size());
    QRect place(QPoint(list.right() + 8, list.top()), window.frameGeometry().size());
    if (const QScreen* shown_on = screen()) {
      const QRect screen_area = shown_on->availableGeometry();
      place.moveRight(std::min(place.right(), screen_area.right()));
      place.moveBottom(std::min(place.bottom(), screen_area.bottom()));
    }
    window.move(place.topLeft());
  }
  window.show();
  window.raise();
  window.activateWindow();
  window.focus_keyword();
}

void MainWindow::choose_save_location() {
  // The chooser opens at the folder the box names; without one, at the top of the file system.
  const QString typed = catalogue_.save_location->text();
  const QString current = typed.isEmpty() ? QString() : QDir::current().absoluteFilePath(typed);
  const QString initial = !current.isEmpty() && QDir(current).exists() ? current : QDir::rootPath();
  folder_chooser_(utf8("选择相册的存放位置"), initial, [this](const QString& folder) {
    catalogue_.save_location->setText(folder.isEmpty() ? program_folder_ : folder);
  });
}

void MainWindow::open_save_folder() {
  const QString location = catalogue_.save_location->text();
  // A typed relative path names the folder under the working folder, where the download puts
  // the albums; a file address must carry it whole or the file manager finds nothing.
  open_folder(QDir::current().absoluteFilePath(location.isEmpty() ? program_folder_ : location));
}

void MainWindow::open_folder(const QString& folder) {
  open_or_tell(QUrl::fromLocalFile(folder),
               utf8("没有能打开文件夹的程序，请自行打开：\n") + QDir::toNativeSeparators(folder));
}

void MainWindow::open_on_desktop(const QUrl& address, OpenFailed failed) {
  desktop_opener_(address, [window = QPointer<MainWindow>(this),
                            failed = std::move(failed)](const QString& reason) {
    if (window && !window->stop_.raised()) failed(reason);
  });
}

void MainWindow::open_or_tell(const QUrl& address, const QString& when_not_opened) {
  open_on_desktop(address, [this, when_not_opened](const QString&) {
    show_message(when_not_opened, {}, MessageKind::warning);
  });
}

void MainWindow::check_for_update() {
  const std::string current = to_gbk(help_.version->text());
  workers_.start_worker_thread([this, current, product = product_identifier_, gate = update_gate_] {
    const UpdateVerdict verdict =
        judge_update_page(fetch_update_page(http_, gate.get()), current, product);
    if (gate->cancelled()) return;
    window_thread_.post([this, verdict] { show_update_verdict(verdict); });
  });
}

void MainWindow::show_update_verdict(const UpdateVerdict& verdict) {
  help_.newest_version->setText(to_qt(verdict.newest));
  QLabel* result = help_.update_result;
  switch (verdict.outcome) {
    case UpdateOutcome::up_to_date:
      result->setText(utf8("无需更新"));
      break;
    case UpdateOutcome::newer:
      result->setText(utf8("有新版，联系客服获取最新版或打开作者主页去下载"));
      show_message(utf8("有新版本，联系客服索取，点击作者主页去下载"));
      break;
    case UpdateOutcome::unchanged:
      break;
    case UpdateOutcome::failed:
      // The verdict of an earlier check would pass for this one's.
      result->setText(to_qt(verdict.failure));
      break;
  }
}

void MainWindow::open_home_page() {
  const QString address = QString::fromStdString(service_hosts().maker_home_page);
  open_or_tell(QUrl(address), utf8("没有能打开网页的浏览器，请自行访问：\n") + address);
}

void MainWindow::open_support_page() {
  const QString address = QString::fromStdString(service_hosts().maker_support_page);
  open_or_tell(QUrl(address), utf8("没有能打开网页的浏览器，请自行访问：\n") + address);
}

}  // namespace tamberlo
