// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a program says about itself under --version and on the help page: its version, its
// licence and the versions of the libraries it runs with.
namespace tamberlo {

struct LibraryVersion {
  std::string name;     // "libcurl"
  std::string version;  // "7.88.1"
};

// The licence, as its SPDX identifier and in words.
inline constexpr std::string_view kLicenceIdentifier = "GPL-3.0-or-later";
inline constexpr std::string_view kLicenceName = "GNU General Public License, version 3 or later";

// libcurl as loaded at run time, then RE2, which has no call for its version: the version of
// the package it was built against.
std::vector<LibraryVersion> core_library_versions();

// "libcurl 7.88.1, RE2 20220601"
std::string library_list(const std::vector<LibraryVersion>& libraries);

// The --version text: "PROGRAM VERSION", the licence, and the libraries, one a line (the
// last without its line end).
std::string version_text(std::string_view program, const std::vector<LibraryVersion>& libraries);

}  // namespace tamberlo
