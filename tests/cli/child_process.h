// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Runs the built program as the user would, capturing both of its outputs.
namespace tamberlo::cli::testing {

struct ChildResult {
  int exit_status = -1;  // the exit code, or 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

// What the child's standard output is.
enum class ChildOutput {
  captured,             // a pipe read to its end into ChildResult::out
  closed,               // no descriptor at all
  reader_leaves_early,  // a pipe whose reader closes it once the first bytes have arrived
};

struct ChildOptions {
  std::filesystem::path working_folder;  // empty: the test's own
  ChildOutput output = ChildOutput::captured;
  // Called whenever more standard output has arrived, with all of it so far; returning true
  // sends interrupt_signal to the child (once).
  std::function<bool(const std::string& out)> interrupt_when;
  // The most address space the child may take (RLIMIT_AS), 0 for no limit: an allocation
  // beyond it fails as on a machine without the memory.
  std::uintmax_t address_space_limit = 0;
  // Asked every few milliseconds while the child runs; returning true sends interrupt_signal,
  // for a moment that shows elsewhere than in the output: once, or up to polled_interrupts times
  // (a user pressing Ctrl+C again), one each time it returns true, the next as soon as the child
  // has taken the one before (two pending signals would be one).
  std::function<bool()> interrupt_polled;
  int polled_interrupts = 1;
  // What an interruption sends: SIGINT as Ctrl+C does, or SIGTERM as `timeout` and service
  // managers do.
  int interrupt_signal = SIGINT;
  // Asked every few milliseconds while the child runs; returning true kills it with SIGKILL
  // (once), as a crash or a power cut would end it: no clean-up of any kind.
  std::function<bool()> kill_when;
};

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      const ChildOptions& options = {});

}  // namespace tamberlo::cli::testing
