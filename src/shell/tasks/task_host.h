// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "shell/desktop_opener.h"
#include "shell/window/message_routine.h"

class QUrl;

// What a task of the window (the list retrieval, an access request, a download batch, the
// backup check, the covers) needs of the window around it: the threads its work runs on and
// the way back, the client its requests go through, the run's shared values, and what it tells
// the user beyond its own page's controls. The main window is the one host; a task sees no more
// of it than this.
namespace tamberlo {

class HttpClient;
struct ServiceHosts;
class SessionState;
class StopSignal;
class WindowThread;
class WorkerThreads;

class TaskHost {
 public:
  // Tab pages of "选择夹1".
  static constexpr int kLoginPage = 0;
  static constexpr int kCataloguePage = 1;

  // Where the work runs and how it comes back: a worker posts to the window thread, and the
  // stop signal rises before the workers are joined.
  virtual WorkerThreads& workers() = 0;
  virtual WindowThread& window_thread() = 0;
  virtual StopSignal& stop_signal() = 0;
  // Every request of the window goes through this client.
  virtual HttpClient& http() = 0;
  // The service's hosts every address of the window's requests is made on.
  virtual const ServiceHosts& hosts() const = 0;
  virtual SessionState& session() = 0;
  // The save location's default, where an empty box saves.
  virtual const QString& program_folder() const = 0;

  // A message that answers the user's action: the program waits for its OK, then `answered`.
  virtual void show_message(const QString& text, std::function<void()> answered,
                            MessageKind kind) = 0;
  // The routine behind every message, for those that do not hold the window or offer more.
  virtual MessageRoutine& messages() = 0;
  // The operation log keeps exactly what was appended, "\r\n" included.
  virtual void append_log(const std::string& gbk_text) = 0;
  virtual void set_progress(int position, int maximum) = 0;
  virtual void show_progress_shortfall(const QString& words) = 0;
  virtual void set_page(int page) = 0;
  // Opens the address in the desktop's program for it; `failed` is dropped once the window has
  // gone.
  virtual void open_on_desktop(const QUrl& address, OpenFailed failed) = 0;
  // In the file manager, or a message names the folder to open by hand.
  virtual void open_folder(const QString& folder) = 0;

  // A list fetch and a download batch never run together: a fetch would empty the rows whose
  // states the batch is telling. Each task calls this as it starts and ends.
  virtual void show_task_availability() = 0;
  virtual bool downloading() const = 0;
  virtual bool fetching_list() const = 0;

 protected:
  ~TaskHost() = default;
};

}  // namespace tamberlo
