// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>

#include "cli/interrupt_watch.h"
#include "cli/platform.h"

namespace tamberlo::cli {

// The bytes of each of the argc arguments are copied as they came, with no conversion.
std::vector<std::string> utf8_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void prepare_terminal() {}

// With SIGPIPE ignored, a write to a pipe whose reader has gone fails with EPIPE instead of ending
// the process.
void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

bool take_over_closed_standard_output() {
  // Only an F_GETFD that fails with EBADF counts as a closed descriptor 1; an open descriptor, or
  // any other error, returns false.
  if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) {
    return false;
  }
  const int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // After stdout was closed, open may already return 1, the lowest free descriptor, which then
  // needs no dup2 and must not be closed.
  if (null_device != -1 && null_device != STDOUT_FILENO) {
    dup2(null_device, STDOUT_FILENO);
    close(null_device);
  }
  return true;
}

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

int standard_error_columns() {
  winsize size{};
  // 0 when the ioctl fails, for instance when standard error is not a terminal.
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

namespace {

sigset_t watched_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

InterruptWatch::InterruptWatch() {
  const sigset_t signals = watched_signals();
  // Both signals are blocked before the thread starts, and the thread inherits this mask, so they
  // stay pending for sigtimedwait instead of reaching a handler.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  thread_ = std::thread([this] { watch(); });
}

InterruptWatch::~InterruptWatch() {
  closing_ = true;
  // The join waits at most about one 100 ms timeout for the loop to see closing_.
  thread_.join();
}

void InterruptWatch::watch() {
  const sigset_t signals = watched_signals();
  // The watch looks up now and then to see whether the program is ending, which spares it a
  // signal of its own to be woken with.
  const timespec look_up_every{0, 100'000'000};
  while (!closing_) {
    const int signal = sigtimedwait(&signals, nullptr, &look_up_every);
    // A timeout or an interrupted wait gives -1; the loop then checks closing_ again.
    if (signal <= 0) {
      continue;
    }
    interrupt(signal);
  }
}

}  // namespace tamberlo::cli
