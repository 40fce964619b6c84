// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/interrupt_watch.h"
#include "cli/platform.h"
#include "download/part_files.h"

int main(int argc, char** argv) {
  tamberlo::cli::ignore_broken_pipes();
  if (tamberlo::cli::take_over_closed_standard_output()) {
    // Every write to it fails at once, as it would to the closed descriptor.
    std::cout.setstate(std::ios::badbit);
  }
  // The photos being written, known to the watch; it starts no thread.
  tamberlo::PartFiles part_files;
  // First, so that every thread the run starts inherits the blocked signals.
  tamberlo::cli::InterruptWatch interrupt_watch;
  interrupt_watch.remove_at_immediate_end(part_files);

  tamberlo::cli::prepare_terminal();
  const std::vector<std::string> arguments = tamberlo::cli::utf8_arguments(argc, argv);
  std::vector<const char*> argument_pointers;
  for (const std::string& argument : arguments) argument_pointers.push_back(argument.c_str());
  const tamberlo::cli::ParsedCommandLine parsed = tamberlo::cli::parse_command_line(
      static_cast<int>(argument_pointers.size()), argument_pointers.data(), std::cout, std::cerr);
  if (!parsed.options) {
    return parsed.exit_status;
  }
  const bool progress_on_err = tamberlo::cli::standard_error_is_terminal();
  const int terminal_columns = progress_on_err ? tamberlo::cli::standard_error_columns() : 0;
  tamberlo::cli::CommandIo io{std::cout,
                              std::cerr,
                              progress_on_err,
                              terminal_columns,
                              [&interrupt_watch](std::function<void()> stop) {
                                interrupt_watch.on_interrupt(std::move(stop));
                              },
                              &part_files};
  return tamberlo::cli::run_command(*parsed.options, io);
}
