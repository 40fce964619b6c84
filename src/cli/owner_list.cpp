// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/owner_list.h"

#include "catalogue/album_protocol.h"
#include "text/control_characters.h"
#include "text/encoding.h"
#include "text/text.h"

namespace tamberlo::cli {
namespace {

// Cuts spaces, tabs and CR from both ends, so "  a\r" gives "a". A line of only these characters
// gives an empty view.
std::string_view trimmed(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

}  // namespace

// An address of exactly kMaxAddressBytes (2048) bytes passes; at 2049 the message gives the size.
std::string address_length_problem(const std::string& address) {
  if (address.size() <= kMaxAddressBytes) return {};
  return "it is " + std::to_string(address.size()) + " bytes long, more than the " +
         std::to_string(kMaxAddressBytes) + " an owner's home page address may take";
}

// Length is checked first, so an over-long line is never converted. The address must survive the
// trip to GBK and back unchanged. Blankness is judged on the converted text.
std::string owner_address_problem(const std::string& address) {
  if (std::string problem = address_length_problem(address); !problem.empty()) return problem;
  const Text input = utf8_to_gbk(address);
  // An address GBK cannot hold would reach the service with "?" in place of what was typed.
  if (gbk_to_utf8(input) != address) {
    return "it holds characters the album service cannot be asked with (GBK)";
  }
  if (trim_text(input).empty()) return "it is empty";
  if (!owner_account_from_input(input).accepted) return "it is no owner's home page address";
  return {};
}

// An over-long address is named by its size, so a stray huge line never fills the terminal.
std::string shown_address(const std::string& address) {
  if (address.size() > kMaxAddressBytes) {
    return "(an address of " + std::to_string(address.size()) + " bytes)";
  }
  return replace_control_characters(address, LineBreaks::replaced);
}

// The byte-order mark is removed only at the very start. Blank and comment lines still count, so
// bad_line matches an editor's line number. The first bad line ends parsing, and the addresses
// before it stay in the list.
OwnerList parse_owner_list(std::string_view text) {
  OwnerList list;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    ++number;
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.starts_with('#')) continue;
    const std::string address(line);
    if (std::string problem = owner_address_problem(address); !problem.empty()) {
      list.bad_line = number;
      list.problem = "\"" + shown_address(address) + "\": " + problem;
      return list;
    }
    list.addresses.push_back(address);
  }
  return list;
}

}  // namespace tamberlo::cli
