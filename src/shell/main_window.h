// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "shell/desktop_opener.h"
#include "shell/message_routine.h"
#include "shell/session_state.h"
#include "shell/stop_signal.h"
#include "shell/window_pages.h"
#include "shell/window_thread.h"
#include "shell/worker_threads.h"

class QUrl;

// The main window: the login page with the embedded browser, the catalogue page with the album
// list, progress and log, and the help page. The pages hold their controls typed
// (shell/window_pages.h); the controls carry the old window's names as object names.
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

class MainWindow final : public QWidget {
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
  };
  // Both replaceable, so tests need no person and no file manager. The chooser answers through
  // `chosen` (the empty text when cancelled), now or later; the opener calls `failed` when no
  // program (file manager, web browser) opened the address (shell/desktop_opener.h).
  using FolderChooser = std::function<void(const QString& title, const QString& initial,
                                           std::function<void(const QString& folder)> chosen)>;
  using DesktopOpener = std::function<void(const QUrl& address, OpenFailed failed)>;

  static constexpr const char* kVersion = TAMBERLO_VERSION;  // from CMake project()
  static constexpr const char* kProductIdentifier = "lumarokh";
  // Tab pages of "选择夹1".
  static constexpr int kLoginPage = 0;
  static constexpr int kCataloguePage = 1;

  explicit MainWindow(Options options);
  ~MainWindow() override;

  QTabWidget& tabs() const { return *tabs_; }  // 选择夹1
  const LoginPage& login_page() const { return login_; }
  const CataloguePage& catalogue_page() const { return catalogue_; }
  const HelpPage& help_page() const { return help_; }
  AlbumListView& album_list() const { return *catalogue_.albums; }
  EmbeddedBrowser& browser() const { return *login_.browser; }
  AccessTask& access() const { return *access_; }
  BackupTask& backup() const { return *backup_; }
  MessageRoutine& messages() { return messages_; }
  StopSignal& stop_signal() { return stop_; }
  WindowThread& window_thread() { return window_thread_; }
  WorkerThreads& workers() { return workers_; }
  SessionState& session() { return session_; }
  HttpClient& http() const { return http_; }
  FindWindow& find_window();
  const QString& program_folder() const { return program_folder_; }
  const QString& cover_cache_folder() const { return cover_cache_folder_; }
  const std::string& product_identifier() const { return product_identifier_; }

  void set_folder_chooser(FolderChooser chooser) { folder_chooser_ = std::move(chooser); }
  void set_desktop_opener(DesktopOpener opener) { desktop_opener_ = std::move(opener); }
  // Opens the address in the desktop's program for it; `failed` is dropped once the window has
  // gone.
  void open_on_desktop(const QUrl& address, OpenFailed failed);
  // In the file manager, or a message names the folder to open by hand.
  void open_folder(const QString& folder);

  // A message that answers the user's action: the program waits for its OK, then `answered`.
  void show_message(const QString& text, std::function<void()> answered = {},
                    MessageKind kind = MessageKind::information);
  // The operation log keeps exactly what was appended, "\r\n" included.
  void append_log(const std::string& gbk_text);
  const std::string& log_text() const { return log_text_; }
  // A maximum of 0 would turn the bar into a busy indicator; an empty bar says the same. Takes
  // back a shortfall shown before.
  void set_progress(int position, int maximum);
  // The bar stays where it is in the colour of work that did not all succeed (the style sheet's
  // QProgressBar[shortfall="true"]); `words` tell it to a screen reader and in a tooltip.
  void show_progress_shortfall(const QString& words);
  void set_page(int page);
  // A list fetch and a download batch never run together: a fetch would empty the rows whose
  // states the batch is telling. Each task calls this as it starts and ends.
  void show_task_availability();
  bool downloading() const;
  bool fetching_list() const;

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
  QString program_folder_;
  QString cover_cache_folder_;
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
  std::unique_ptr<RetrievalTask> retrieval_;
  std::unique_ptr<AccessTask> access_;
  std::unique_ptr<DownloadTask> download_;
  std::unique_ptr<BackupTask> backup_;
  WindowThread window_thread_;
  // Last: the workers are joined before anything they use goes away.
  WorkerThreads workers_;
};

}  // namespace tamberlo
