// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/outcome.h"

// The JSON files a backup keeps (album.json, owner.json) are read back years later from a disk
// anyone may have written to: the reader is bounded in depth and in the values it builds, so a
// planted file costs little memory and time before it is refused.
namespace tamberlo {

struct JsonBounds {
  std::size_t max_bytes = 0;   // the text, checked before it is parsed
  int max_depth = 0;           // nested objects and lists
  std::size_t max_values = 0;  // every value the document holds
};

// Why a kept file gives nothing: there is none (a first backup), or what stands there cannot be
// used (the reason, UTF-8, says why).
enum class KeptFileFailure { missing, unusable };
template <typename T>
using KeptFileOutcome = Outcome<T, KeptFileFailure>;

// A file the backup keeps beside its photos (album.json, owner.json): only a regular file,
// never through a symlink, never a FIFO, of at most max_bytes, measured before it is read.
KeptFileOutcome<std::string> read_kept_file(const std::filesystem::path& file,
                                            std::uintmax_t max_bytes);

// The document; a failure's reason (UTF-8): not JSON, too large, too deep, too many values.
Outcome<nlohmann::json> parse_bounded_json(std::string_view text, const JsonBounds& bounds);

// The JSON library turns any number into any arithmetic type by a plain cast: a fraction would
// be cut and a value out of range gives a wrong number or undefined behaviour. A whole-number
// field therefore takes only a whole number it can hold.
template <typename T>
bool json_number_fits(const nlohmann::json& value) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (value.is_number_unsigned()) return std::in_range<T>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::in_range<T>(value.get<std::int64_t>());
    return !value.is_number();  // a fraction; anything else fails the conversion below
  }
  return true;
}

// The field of the object into value. A field missing or of the wrong kind makes the whole
// file unusable (problem says which): a damaged description must not pass for a whole one.
// The readers chain these over many fields and turn the first problem into their failure.
template <typename T>
bool take_json_field(const nlohmann::json& object, const char* key, T& value,
                     std::string& problem) {
  const auto found = object.find(key);
  if (found == object.end()) {
    problem = std::string("缺少“") + key + "”";
    return false;
  }
  if (!json_number_fits<T>(*found)) {
    problem = std::string("“") + key + "”不是可用的整数";
    return false;
  }
  try {
    value = found->get<T>();
  } catch (const nlohmann::json::exception&) {
    problem = std::string("“") + key + "”的类型不对";
    return false;
  }
  return true;
}

// The same for a field that may be left out: absent leaves value as it is.
template <typename T>
bool take_optional_json_field(const nlohmann::json& object, const char* key, T& value,
                              std::string& problem) {
  return !object.contains(key) || take_json_field(object, key, value, problem);
}

}  // namespace tamberlo
