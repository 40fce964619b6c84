// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal front end asks of Windows: the twin of platform_posix.cpp.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <utility>

#include "cli/interrupt_watch.h"
#include "cli/platform.h"

namespace tamberlo::cli {
namespace {

std::string utf8_of(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

HANDLE standard_error() { return GetStdHandle(STD_ERROR_HANDLE); }

// Whether standard error is a console that understands the progress line's "\r\x1b[K".
bool console_draws_sequences() {
  DWORD mode = 0;
  return GetConsoleMode(standard_error(), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(utf8_of(wide[i]));
  LocalFree(wide);
  return arguments;
}

void prepare_terminal() {
  // The program writes UTF-8; the console shows it as such whatever its code page was.
  SetConsoleOutputCP(CP_UTF8);
  for (const DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE console = GetStdHandle(which);
    DWORD mode = 0;
    // Consoles older than Windows 10 refuse this: the progress line is then left out and the
    // log lines come alone.
    if (GetConsoleMode(console, &mode)) {
      SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
  }
}

// Windows has no SIGPIPE: a write to a closed pipe fails with an error already.
void ignore_broken_pipes() {}

bool take_over_closed_standard_output() {
  if (_get_osfhandle(_fileno(stdout)) >= 0) return false;
  // Started without standard output: the null device takes its place, so nothing written to it
  // lands in a file opened later.
  std::FILE* null_device = nullptr;
  freopen_s(&null_device, "NUL", "w", stdout);
  return true;
}

bool standard_error_is_terminal() { return console_draws_sequences(); }

int standard_error_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(standard_error(), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

namespace {

// The one watch of the process, for the console's handler (a plain function).
std::atomic<InterruptWatch*> current_watch{nullptr};

// Ctrl+C and Ctrl+Break stand for SIGINT, closing the console or logging off for SIGTERM, so
// the exit status (128 + the number) is the one a POSIX system gives.
constexpr int kInterruptNumber = 2;
constexpr int kTerminateNumber = 15;

BOOL WINAPI console_event(DWORD event) {
  InterruptWatch* watch = current_watch.load();
  if (watch == nullptr) return FALSE;
  const int number =
      event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kInterruptNumber : kTerminateNumber;
  watch->interrupt(number);
  // Windows ends the process as soon as the handler of a closing console returns: wait for the
  // orderly stop there (the system allows a few seconds).
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

// Windows calls the console handler on a thread of its own, never in the middle of another
// thread's work, so the stop runs there directly: no watching thread is needed.
InterruptWatch::InterruptWatch() {
  current_watch = this;
  SetConsoleCtrlHandler(console_event, TRUE);
}

InterruptWatch::~InterruptWatch() {
  SetConsoleCtrlHandler(console_event, FALSE);
  current_watch = nullptr;
}

}  // namespace tamberlo::cli
