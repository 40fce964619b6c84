// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What the terminal front end asks of the operating system; another system replaces
// platform_posix.cpp alone (it also holds InterruptWatch, interrupt_watch.h).
// platform_windows.cpp is the Windows twin.
namespace tamberlo::cli {

// The program's arguments in UTF-8. POSIX systems hand them over as they are; Windows hands
// main its ANSI code page, so they are taken from the wide command line instead.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Makes the terminal show UTF-8 text and, where it can, the progress line's control sequences.
// Nothing to do on POSIX terminals.
void prepare_terminal();

// Writing to a pipe whose reader has gone (`| head`) fails with an error instead of ending the
// program, so a download goes on without its log.
void ignore_broken_pipes();

// True when the program was started with standard output closed. The descriptor is then given
// to the null device, so that no photo file or connection opened later takes its number and
// receives the log.
bool take_over_closed_standard_output();

// Whether standard error is a terminal (the progress line is drawn there), and its width in
// columns (0 when unknown).
bool standard_error_is_terminal();
int standard_error_columns();

}  // namespace tamberlo::cli
