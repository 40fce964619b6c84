// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/service_hosts.h"

// The owners a download backs up one after another: addresses given on the command line and
// the lines of an owners file. Every address is checked before the first request, so a typo
// in the tenth line does not end a run of hours half-way.
namespace tamberlo::cli {

// An owner's home page address is a few dozen bytes. A longer line is surely something else,
// and sent it would only fail at the request.
inline constexpr std::size_t kMaxAddressBytes = 2048;

// Why the address is too long to be one, or empty.
std::string address_length_problem(const std::string& address);

// Why the album service cannot be asked with this address (UTF-8, as the command line says
// it), or empty when it can.
std::string owner_address_problem(const ServiceHosts& hosts, const std::string& address);

// The address as a message on the terminal shows it: control characters (an ESC, a line break)
// replaced by "?", and one too long to be an address named by its length alone.
std::string shown_address(const std::string& address);

struct OwnerList {
  std::vector<std::string> addresses;  // UTF-8, in the file's order
  int bad_line = 0;                    // the first line that is no owner address, from 1
  std::string problem;                 // what is wrong with it
};

// One address a line; blanks around it, blank lines, lines starting with "#" and a byte-order
// mark are left out. Stops at the first bad line.
OwnerList parse_owner_list(const ServiceHosts& hosts, std::string_view text);

}  // namespace tamberlo::cli
