// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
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
#include "text/control_characters.h"

namespace tamberlo {
namespace {

QString utf8(const char* text) { return QString::fromUtf8(text); }

// The service's home page opens this long after the window shows.
constexpr int kHomePageDelayMs = 2000;

}  // namespace

MainWindow::MainWindow(Options options)
    : program_folder_(without_trailing_separator(
          options.program_folder.isEmpty() ? pictures_save_folder() : options.program_folder)),
      cover_cache_folder_(options.cover_cache_folder),
      settings_(options.settings_file.isEmpty()
                    ? std::make_unique<WindowSettings>()
                    : std::make_unique<WindowSettings>(options.settings_file)),
      folder_chooser_([this](const QString& title, const QString& initial,
                             std::function<void(const QString&)> chosen) {
        choose_folder(title, initial, &stop_, std::move(chosen), this);
      }),
      desktop_opener_([](const QUrl& address) { return QDesktopServices::openUrl(address); }),
      update_gate_(std::make_shared<TransferGate>()) {
  build_layout(options.with_browser);
  messages_.centre_on(this);
  index_controls();
  connect_handlers();
  restore_settings();
  retrieval_ = std::make_unique<RetrievalTask>(*this);
  access_ = std::make_unique<AccessTask>(*this);
  download_ = std::make_unique<DownloadTask>(*this);
  backup_ = std::make_unique<BackupTask>(*this);
}

MainWindow::~MainWindow() {
  stop_tasks();
  find_window_.reset();
}

QWidget* MainWindow::control(std::string_view name) const {
  return controls_.value(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void MainWindow::index_controls() {
  for (QWidget* widget : findChildren<QWidget*>()) {
    if (!widget->objectName().isEmpty()) controls_.insert(widget->objectName(), widget);
  }
}

void MainWindow::connect_handlers() {
  connect(control_as<QPushButton>("按钮1"), &QPushButton::clicked, this, &MainWindow::open_address);
  // Enter in the browser's address does what "打开" does.
  connect(control_as<QLineEdit>("编辑框_url"), &QLineEdit::returnPressed, this,
          &MainWindow::open_address);
  connect(control_as<QPushButton>("按钮_后退"), &QPushButton::clicked, browser_,
          &EmbeddedBrowser::go_back);
  connect(browser_, &EmbeddedBrowser::navigated, this, &MainWindow::follow_browser);
  // Enter in the owner's address does what the button beside it does.
  connect(control_as<QLineEdit>("编辑框_号码"), &QLineEdit::returnPressed,
          control_as<QPushButton>("按钮_获取相册封面"), &QPushButton::click);
  connect(control_as<QCheckBox>("选择框_全选"), &QCheckBox::clicked, this,
          &MainWindow::select_all_clicked);
  connect(control_as<QCheckBox>("选择框_反选"), &QCheckBox::clicked, this,
          &MainWindow::invert_clicked);
  connect(control_as<ClickableLabel>("标签_查找相册"), &ClickableLabel::pressed, this,
          &MainWindow::open_find_window);
  auto* find_key = new QShortcut(QKeySequence::Find, this);
  connect(find_key, &QShortcut::activated, this, &MainWindow::open_find_window);
  connect(control_as<QPushButton>("按钮_选择位置"), &QPushButton::clicked, this,
          &MainWindow::choose_save_location);
  connect(control_as<QPushButton>("按钮3"), &QPushButton::clicked, this,
          &MainWindow::open_save_folder);
  connect(control_as<QPushButton>("按钮_checknew"), &QPushButton::clicked, this,
          &MainWindow::check_for_update);
  connect(control_as<ClickableLabel>("标签7"), &ClickableLabel::pressed, this,
          &MainWindow::open_home_page);
  connect(control_as<QPushButton>("按钮2"), &QPushButton::clicked, this,
          &MainWindow::open_support_page);
}

FindWindow& MainWindow::find_window() {
  if (!find_window_) {
    find_window_ = std::make_unique<FindWindow>(
        *album_list_, [this](const QString& text) { show_message(text); });
  }
  return *find_window_;
}

void MainWindow::show_message(const QString& text, std::function<void()> answered,
                              MessageKind kind) {
  messages_.show(text, true, std::move(answered), kind);
}

void MainWindow::append_log(const std::string& local_text) {
  // Album names come from the service: control characters in them are shown as "?", the log's
  // own line ends and tabs stay.
  const std::string text = replace_control_characters(local_text, LineBreaks::kept);
  log_text_ += text;
  auto* log = control_as<QPlainTextEdit>("编辑框_操作记录");
  QString shown = to_qt(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor end(log->document());
  end.movePosition(QTextCursor::End);
  end.insertText(shown);
  log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
}

void MainWindow::set_caption(std::string_view label, const QString& text) {
  control_as<QLabel>(label)->setText(text);
}

void MainWindow::set_progress(int position, int maximum) {
  auto* bar = control_as<QProgressBar>("进度条1");
  bar->setRange(0, std::max(maximum, 1));
  bar->setValue(position);
}

void MainWindow::show_task_availability() {
  // Built before the tasks: nothing runs yet.
  if (!retrieval_ || !download_) return;
  auto* fetch = control_as<QPushButton>("按钮_获取相册封面");
  fetch->setEnabled(!downloading());
  fetch->setToolTip(downloading() ? utf8("正在下载相册，下载结束后才能获取相册列表") : QString());
  auto* download = control_as<QPushButton>("按钮_下载选中");
  download->setEnabled(!fetching_list());
  download->setToolTip(fetching_list() ? utf8("正在获取相册列表，获取完毕后才能下载") : QString());
}

bool MainWindow::downloading() const { return download_ && download_->running(); }

bool MainWindow::fetching_list() const { return retrieval_ && retrieval_->running(); }

void MainWindow::set_page(int page) { control_as<QTabWidget>("选择夹1")->setCurrentIndex(page); }

void MainWindow::run_startup_sequence() {
  control_as<QLabel>("标签_banben")->setText(utf8(kVersion));
  product_identifier_ = kProductIdentifier;
  // Where the user saved last time; at the first start a folder of the user's own.
  control_as<QLineEdit>("编辑框_保存位置")
      ->setText(settings_->save_location().value_or(
          settings_->remembers() ? pictures_save_folder() : program_folder_));
  QTimer::singleShot(kHomePageDelayMs, this, [this] {
    if (!stop_.raised()) {
      browser_->set_address(QString::fromStdString("http://" + service_hosts().web_host + "/"));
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
    control_as<QLineEdit>("编辑框_号码")->setText(*address);
  }
  if (const auto own = settings_->own_albums()) {
    control_as<QCheckBox>("选择框_自己的")->setChecked(*own);
  }
  if (const auto covers = settings_->with_covers()) {
    control_as<QCheckBox>("选择框_有封面")->setChecked(*covers);
  }
  if (const auto albums = settings_->albums_at_once()) {
    control_as<QSpinBox>("数值框_同时下载")->setValue(*albums);
  }
  // A new user who runs the same download twice would otherwise get every photo twice.
  control_as<QCheckBox>("选择框_跳过已下载")->setChecked(settings_->skip_saved().value_or(true));
}

void MainWindow::remember_settings() {
  if (!settings_->remembers()) return;
  settings_->set_save_location(control_as<QLineEdit>("编辑框_保存位置")->text());
  settings_->set_owner_address(control_as<QLineEdit>("编辑框_号码")->text());
  settings_->set_own_albums(control_as<QCheckBox>("选择框_自己的")->isChecked());
  settings_->set_with_covers(control_as<QCheckBox>("选择框_有封面")->isChecked());
  settings_->set_albums_at_once(control_as<QSpinBox>("数值框_同时下载")->value());
  settings_->set_skip_saved(control_as<QCheckBox>("选择框_跳过已下载")->isChecked());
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

void MainWindow::open_address() {
  browser_->set_address(control_as<QLineEdit>("编辑框_url")->text());
}

void MainWindow::follow_browser(const QUrl& address) {
  control("按钮_后退")->setEnabled(browser_->can_go_back());
  // The address as typed stays while the page is the one it names; a link, a form or the back
  // button shows where the browser is now.
  auto* box = control_as<QLineEdit>("编辑框_url");
  if (QUrl::fromUserInput(box->text()) != address) box->setText(address.toString());
}

void MainWindow::select_all_clicked() {
  if (!control_as<QCheckBox>("选择框_全选")->isChecked()) return;
  control_as<QCheckBox>("选择框_反选")->setChecked(false);
  album_list_->albums().tick_all();
}

void MainWindow::invert_clicked() {
  if (!control_as<QCheckBox>("选择框_反选")->isChecked()) return;
  control_as<QCheckBox>("选择框_全选")->setChecked(false);
  album_list_->albums().invert_ticks();
}

void MainWindow::open_find_window() {
  FindWindow& window = find_window();
  // Beside the list, where it hides neither the rows it finds nor the address row above them;
  // kept on the screen the main window is on.
  if (!window.isVisible()) {
    const QRect list = QRect(album_list_->mapToGlobal(QPoint(0, 0)), album_list_->size());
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
}

void MainWindow::choose_save_location() {
  // The chooser opens at the folder the box names; without one, at the top of the file system.
  const QString typed = control_as<QLineEdit>("编辑框_保存位置")->text();
  const QString current = typed.isEmpty() ? QString() : QDir::current().absoluteFilePath(typed);
  const QString initial = !current.isEmpty() && QDir(current).exists() ? current : QDir::rootPath();
  folder_chooser_(utf8("选择相册的存放位置"), initial, [this](const QString& folder) {
    control_as<QLineEdit>("编辑框_保存位置")->setText(folder.isEmpty() ? program_folder_ : folder);
  });
}

void MainWindow::open_save_folder() {
  const QString location = control_as<QLineEdit>("编辑框_保存位置")->text();
  // A typed relative path names the folder under the working folder, where the download puts
  // the albums; a file address must carry it whole or the file manager finds nothing.
  const QString folder =
      QDir::current().absoluteFilePath(location.isEmpty() ? program_folder_ : location);
  open_on_desktop(QUrl::fromLocalFile(folder),
                  utf8("没有能打开文件夹的程序，请自行打开：\n") + QDir::toNativeSeparators(folder));
}

void MainWindow::open_on_desktop(const QUrl& address, const QString& when_no_program) {
  if (!desktop_opener_(address)) show_message(when_no_program, {}, MessageKind::warning);
}

void MainWindow::check_for_update() {
  const std::string current = to_local(control_as<QLabel>("标签_banben")->text());
  workers_.start_worker_thread([this, current, product = product_identifier_, gate = update_gate_] {
    const UpdateVerdict verdict =
        judge_update_page(fetch_update_page(gate.get()), current, product);
    if (gate->cancelled()) return;
    window_thread_.post([this, verdict] { show_update_verdict(verdict); });
  });
}

void MainWindow::show_update_verdict(const UpdateVerdict& verdict) {
  control_as<QLabel>("标签_zxbanben")->setText(to_qt(verdict.newest));
  auto* result = control_as<QLabel>("标签_banbenjieguo");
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
  open_on_desktop(QUrl(address), utf8("没有能打开网页的浏览器，请自行访问：\n") + address);
}

void MainWindow::open_support_page() {
  const QString address = QString::fromStdString(service_hosts().maker_support_page);
  open_on_desktop(QUrl(address), utf8("没有能打开网页的浏览器，请自行访问：\n") + address);
}

}  // namespace tamberlo
