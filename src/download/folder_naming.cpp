// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/folder_naming.h"

#include <algorithm>
#include <array>
#include <string>

#include "text/encoding.h"
#include "text/gbk_table.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

// One GBK character as gbk_to_utf8 reads it: a byte after a lead byte that cannot pair with it
// is a character of its own, so a "/" or control byte there is seen (and dropped) here as well,
// instead of reaching the file name.
std::size_t character_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80 || lead == 0xFF || gbk::decode_single(lead) != 0 || at + 1 >= text.size()) {
    return 1;
  }
  const auto trail = static_cast<unsigned char>(text[at + 1]);
  return gbk::decode_pair(lead, trail) == 0 && trail < 0x80 ? 1 : 2;
}

// GBK bytes of the characters a folder name loses, in the order they are taken out.
// '"' goes too: Windows name rules (NTFS, FAT, exFAT disks) refuse it in a folder name.
constexpr std::array<std::string_view, 20> kRemovedCharacters = {
    ":",        "\\", "/", "?", "*", "<", ">", "|", "\"",
    "\xA3\xBA",  // full-width colon
    "\xA1\xA2",  // ideographic comma
    "\xA3\xBF",  // full-width question mark
    "\xA1\xA3",  // ideographic full stop
    "\xA3\xA8",  // full-width left parenthesis
    "\xA3\xA9",  // full-width right parenthesis
    "\xA1\xA4",  // middle dot
    "\xA3\xA1",  // full-width exclamation mark
    "\xA3\xAC",  // full-width comma
    ".",        " ",
};

Text remove_character(std::string_view text, std::string_view character) {
  Text result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = character_length(text, i);
    const std::string_view piece = text.substr(i, length);
    if (piece != character) result.append(piece);
    i += length;
  }
  return result;
}

bool unsafe_in_component(std::string_view character) {
  if (character.size() != 1) return false;
  const auto byte = static_cast<unsigned char>(character[0]);
  // A lone byte above 0x80 is half a character: kept, it would pair with the next kept byte once
  // the bytes between are dropped, and leave the second byte of that one ("\\", say) alone.
  // The printable ones are those Windows refuses in a name, so that a backup copied from one
  // system to the other keeps every folder.
  return std::string_view("/\\:*?\"<>|").find(character) != std::string_view::npos || byte < 0x20 ||
         byte == 0x7F || byte > 0x80;
}

// Windows' device names, with or without an extension and in any case ("con", "Lpt1.txt"),
// name no file: such a folder could not be made or copied there.
bool is_device_name(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

Text clean_folder_name(Text& album_name) {
  for (const std::string_view character : kRemovedCharacters) {
    album_name = remove_character(album_name, character);
  }
  return album_name;
}

Text cut_to_utf8_limit(std::string_view gbk_text, std::size_t limit_bytes) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < gbk_text.size()) {
    const std::size_t length = character_length(gbk_text, i);
    const std::size_t utf8_length = gbk_to_utf8(gbk_text.substr(i, length)).size();
    if (used + utf8_length > limit_bytes) break;
    used += utf8_length;
    i += length;
  }
  return Text(gbk_text.substr(0, i));
}

Text safe_folder_component(std::string_view gbk_name) {
  Text kept;
  for (std::size_t i = 0; i < gbk_name.size();) {
    const std::size_t length = character_length(gbk_name, i);
    const std::string_view piece = gbk_name.substr(i, length);
    if (!unsafe_in_component(piece)) kept.append(piece);
    i += length;
  }
  // Windows drops a trailing dot or blank from a name, so "a." would land in "a"; "." and ".."
  // go the same way, as they must.
  const auto cut = [&kept](std::size_t limit_bytes) {
    kept = cut_to_utf8_limit(kept, limit_bytes);
    while (!kept.empty() && (kept.back() == '.' || kept.back() == ' ')) kept.pop_back();
  };
  cut(kNameLimitBytes);
  if (kept.empty()) return "_";
  // "CON" becomes "CON_", "nul.txt" "nul_.txt": the base name is what Windows looks at. The
  // name is cut once more to leave room for the mark; the base name stays as it is.
  if (is_device_name(kept)) {
    cut(kNameLimitBytes - 1);
    kept.insert(std::min(kept.find('.'), kept.size()), "_");
  }
  return kept;
}

Text album_folder_name(std::string_view album_name, std::string_view listed_count) {
  Text cleaned(album_name);
  clean_folder_name(cleaned);
  const std::size_t count_bytes = gbk_to_utf8(listed_count).size();
  const std::size_t room = count_bytes < kNameLimitBytes ? kNameLimitBytes - count_bytes : 0;
  return safe_folder_component(cut_to_utf8_limit(cleaned, room) + Text(listed_count));
}

Text album_folder_name(const AlbumEntry& album) {
  return album_folder_name(trim_text(album.name), album.listed_count);
}

Text owner_folder_name(std::string_view owner_account) {
  return safe_folder_component(owner_account);
}

std::filesystem::path path_from_gbk(std::string_view gbk_path) {
  return path_from_utf8(gbk_to_utf8(gbk_path));
}

Text path_text(const std::filesystem::path& path) { return utf8_to_gbk(utf8_from_path(path)); }

bool ensure_folder(std::filesystem::path& folder, std::error_code& error) {
  error.clear();
  if (folder.has_filename()) folder /= "";
  const std::filesystem::path whole = folder.parent_path();
  std::filesystem::create_directories(whole, error);
  if (error) return false;
  if (!std::filesystem::is_directory(whole, error)) {
    if (!error) error = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

bool ensure_folder(std::filesystem::path& folder) {
  std::error_code ignored;
  return ensure_folder(folder, ignored);
}

bool folder_exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

}  // namespace tamberlo
