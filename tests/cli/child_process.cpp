// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tamberlo::cli::testing {

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    read = ends[0];
    write = ends[1];
  }
};

// Whether a signal sent to the child still waits to be taken (the program takes its signals on
// a thread of its own). Read from /proc; where there is none, never.
bool signal_pending(pid_t child, int signal) {
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0) {
      const unsigned long long pending = std::stoull(line.substr(7), nullptr, 16);
      if ((pending >> (signal - 1)) & 1u) return true;
    }
  }
  return false;
}

// Two signals of a kind sent before the first is taken are one: the next waits for it (a
// while at most, should the child not take signals at all).
void wait_until_taken(pid_t child, int signal) {
  for (int waited_ms = 0; waited_ms < 5000 && signal_pending(child, signal); ++waited_ms) {
    usleep(1000);
  }
}

}  // namespace

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildOptions& options) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Pipe out;
  Pipe err;
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(out.write, STDOUT_FILENO);
    dup2(err.write, STDERR_FILENO);
    close(out.read);
    close(err.read);
    close(out.write);
    close(err.write);
    if (options.output == ChildOutput::closed) close(STDOUT_FILENO);
    // The test runner's own blocked signals must not carry over into the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // As a shell starts it: a test runner that ignores SIGPIPE must not hide it from the child.
    signal(SIGPIPE, SIG_DFL);
    if (options.address_space_limit > 0) {
      const rlimit limit{options.address_space_limit, options.address_space_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    if (!options.working_folder.empty() && chdir(options.working_folder.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out.write);
  close(err.write);

  ChildResult result;
  bool interrupted = false;
  int polled_interrupts = 0;
  bool killed = false;
  // The polled conditions are looked at this often while no output arrives.
  const int poll_ms = options.kill_when || options.interrupt_polled ? 10 : -1;
  std::array<pollfd, 2> ends{pollfd{out.read, POLLIN, 0}, pollfd{err.read, POLLIN, 0}};
  int open_ends = 2;
  while (open_ends > 0) {
    const int ready = poll(ends.data(), ends.size(), poll_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!killed && options.kill_when && options.kill_when()) {
      killed = true;
      kill(child, SIGKILL);
    }
    while (polled_interrupts < options.polled_interrupts && options.interrupt_polled &&
           options.interrupt_polled()) {
      interrupted = true;
      if (polled_interrupts > 0) wait_until_taken(child, options.interrupt_signal);
      ++polled_interrupts;
      kill(child, options.interrupt_signal);
    }
    if (ready == 0) continue;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        close(ends[i].fd);
        ends[i].fd = -1;
        --open_ends;
        continue;
      }
      (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
      if (i == 0 && options.output == ChildOutput::reader_leaves_early) {
        close(ends[i].fd);
        ends[i].fd = -1;
        --open_ends;
        continue;
      }
      if (i == 0 && !interrupted && options.interrupt_when && options.interrupt_when(result.out)) {
        interrupted = true;
        kill(child, options.interrupt_signal);
      }
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace tamberlo::cli::testing
