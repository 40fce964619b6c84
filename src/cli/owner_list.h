// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The owners a download backs up one after another: addresses given on the command line and
// the lines of an owners file. Every address is checked before the first request, so a typo
// in the tenth line does not end a run of hours half-way.
namespace tamberlo::cli {

// Why the album service cannot be asked with this address (UTF-8, as the command line says
// it), or empty when it can.
std::string owner_address_problem(const std::string& address);

struct OwnerList {
  std::vector<std::string> addresses;  // UTF-8, in the file's order
  int bad_line = 0;                    // the first line that is no owner address, from 1
  std::string problem;                 // what is wrong with it
};

// One address a line; blanks around it, blank lines, lines starting with "#" and a byte-order
// mark are left out. Stops at the first bad line.
OwnerList parse_owner_list(std::string_view text);

}  // namespace tamberlo::cli
