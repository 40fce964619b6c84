// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "catalogue/service_hosts.h"
#include "shell/desktop_opener.h"
#include "shell/settings/session_state.h"
#include "shell/tasks/stop_signal.h"
#include "shell/tasks/task_host.h"
#include "shell/tasks/window_thread.h"
#include "shell/tasks/worker_threads.h"
#include "shell/window/message_routine.h"
#include "shell/window/window_pages.h"

class QUrl;

// The main window: the login page with the embedded browser, the catalogue page with the album
// list, progress and log, and the help page. The pages hold their controls typed
// (shell/window/window_pages.h); the controls carry the layout's names as object names. The
// window is the host of its tasks (shell/tasks/task_host.h).
namespace tamberlo {

class AccessTask;
class AlbumListView;
class BackupTask;
class DownloadTask;
class EmbeddedBrowser;
class FindWindow;
class HttpClient;
class RetrievalTask;
class TransferGate;
class WindowSettings;
struct UpdateVerdict;

class MainWindow final : public QWidget, public TaskHost {
  Q_OBJECT

 public:
  struct Options {
    // The save location's default, where an empty box saves. Empty: "Tamberlo" in the user's
    // Pictures folder; the program's own folder is no place for photos once it is installed.
    QString program_folder;
    bool with_browser = true;  // false: the browser only remembers its address
    // Where the window remembers its settings between starts (WindowSettings::user_file() for
    // the program); empty: nothing is remembered and the save location starts at the program
    // folder.
    QString settings_file;
    // Where cover thumbnails are kept between fetches (CoverCache::user_folder() for the
    // program); empty: covers are fetched anew each time.
    QString cover_cache_folder;
    // Required: the client every request of the window goes through (the list, the access
    // request, covers, downloads, the update check). The program owns it and keeps it alive
    // beyond the window.
    HttpClient* http = nullptr;
    // Where the service and the maker's pages are.
    ServiceHosts hosts;
  };
  // Both replaceable, so tests need no person and no file manager. The chooser answers through
  // `chosen` (the empty text when cancelled), now or later; the opener calls `failed` when no
  // program (file manager, web browser) opened the address (shell/desktop_opener.h).
  using FolderChooser = std::function<void(const QString& title, const QString& initial,
                                           std::function<void(const QString& folder)> chosen)>;
  using DesktopOpener = std::function<void(const QUrl& address, OpenFailed failed)>;

  static constexpr const char* kVersion = TAMBERLO_VERSION;  // from CMake project()
  static constexpr const char* kProductIdentifier = "lumarokh";

  explicit MainWindow(Options options);
  ~MainWindow() override;

  QTabWidget& tabs() const { return *tabs_; }  // 选择夹1
  const LoginPage& login_page() const { return login_; }
  const CataloguePage& catalogue_page() const { return catalogue_; }
  const HelpPage& help_page() const { return help_; }
  AlbumListView& album_list() const { return *catalogue_.albums; }
  EmbeddedBrowser& browser() const { return *login_.browser; }
  AccessTask& access() const { return *access_; }
  FindWindow& find_window();
  const std::string& product_identifier() const { return product_identifier_; }

  const std::string& log_text() const { return log_text_; }  // the operation log's whole text
  void set_folder_chooser(FolderChooser chooser) { folder_chooser_ = std::move(chooser); }
  void set_desktop_opener(DesktopOpener opener) { desktop_opener_ = std::move(opener); }

  // What the tasks use of the window (shell/tasks/task_host.h).
  WorkerThreads& workers() override { return workers_; }
  WindowThread& window_thread() override { return window_thread_; }
  StopSignal& stop_signal() override { return stop_; }
  HttpClient& http() override { return http_; }
  const ServiceHosts& hosts() const override { return hosts_; }
  SessionState& session() override { return session_; }
  const QString& program_folder() const override { return program_folder_; }
  void show_message(const QString& text, std::function<void()> answered = {},
                    MessageKind kind = MessageKind::information) override;
  MessageRoutine& messages() override { return messages_; }
  void append_log(const std::string& gbk_text) override;
  // A maximum of 0 would turn the bar into a busy indicator; an empty bar says the same. Takes
  // back a shortfall shown before.
  void set_progress(int position, int maximum) override;
  // The bar stays where it is in the colour of work that did not all succeed (the style sheet's
  // QProgressBar[shortfall="true"]); `words` tell it to a screen reader and in a tooltip.
  void show_progress_shortfall(const QString& words) override;
  void set_page(int page) override;
  void open_on_desktop(const QUrl& address, OpenFailed failed) override;
  void open_folder(const QString& folder) override;
  void show_task_availability() override;
  bool downloading() const override;
  bool fetching_list() const override;

  // Fills in the version and the save location; the browser goes to the service's home page
  // two seconds later.
  void run_startup_sequence();
  // Raises the stop signal, cancels every transfer and joins every worker; the window can go.
  void stop_tasks();

  // Handlers.
  void open_address();
  void select_all_clicked();
  void invert_clicked();
  void open_find_window();
  void choose_save_location();
  void open_save_folder();
  void check_for_update();
  void open_home_page();
  void open_support_page();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_layout(bool with_browser);
  void connect_handlers();
  void show_update_verdict(const UpdateVerdict& verdict);
  void follow_browser(const QUrl& address);
  // Opens the address in the desktop's program for it, or tells the user where to go.
  void open_or_tell(const QUrl& address, const QString& when_not_opened);
  void restore_settings();
  void remember_settings();

  StopSignal stop_;
  MessageRoutine messages_;
  SessionState session_;
  HttpClient& http_;
  ServiceHosts hosts_;
  QString program_folder_;
  std::string product_identifier_;
  std::unique_ptr<WindowSettings> settings_;
  std::string log_text_;
  bool leaving_confirmed_ = false;  // closing during a download was answered with yes
  bool asking_to_leave_ = false;
  FolderChooser folder_chooser_;
  DesktopOpener desktop_opener_;
  // Before the tasks, which keep references to the pages.
  QTabWidget* tabs_ = nullptr;
  LoginPage login_;
  CataloguePage catalogue_;
  HelpPage help_;
  std::unique_ptr<FindWindow> find_window_;
  std::shared_ptr<TransferGate> update_gate_;
  // Before the tasks that tell it of a batch's end and of a new owner's list.
  std::unique_ptr<BackupTask> backup_;
  std::unique_ptr<RetrievalTask> retrieval_;
  std::unique_ptr<AccessTask> access_;
  std::unique_ptr<DownloadTask> download_;
  WindowThread window_thread_;
  // Last: the workers are joined before anything they use goes away.
  WorkerThreads workers_;
};

}  // namespace tamberlo
