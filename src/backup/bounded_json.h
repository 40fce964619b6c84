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

#include "files/guarded_write.h"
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

// One field of an object to read: its key, where its value goes, and whether the object may
// leave it out (the value then stays as it is).
template <typename T>
struct JsonField {
  const char* key;
  T& value;
  bool optional;
};
template <typename T>
JsonField<T> required_field(const char* key, T& value) {
  return {key, value, false};
}
template <typename T>
JsonField<T> optional_field(const char* key, T& value) {
  return {key, value, true};
}

template <typename T>
bool take_json_field(const nlohmann::json& object, const JsonField<T>& field,
                     std::string& problem) {
  const auto found = object.find(field.key);
  if (found == object.end()) {
    if (field.optional) return true;
    problem = std::string("缺少“") + field.key + "”";
    return false;
  }
  if (!json_number_fits<T>(*found)) {
    problem = std::string("“") + field.key + "”不是可用的整数";
    return false;
  }
  try {
    field.value = found->template get<T>();
  } catch (const nlohmann::json::exception&) {
    problem = std::string("“") + field.key + "”的类型不对";
    return false;
  }
  return true;
}

// The fields of the object in turn. The first one missing or of the wrong kind stops the rest
// and says why in problem: a damaged description must not pass for a whole one.
template <typename... T>
bool take_json_fields(const nlohmann::json& object, std::string& problem,
                      const JsonField<T>&... fields) {
  return (take_json_field(object, fields, problem) && ...);
}

// The fields as an object, in their order: how a field list that a reader takes is written.
template <typename... T>
nlohmann::ordered_json json_of_fields(const JsonField<T>&... fields) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  ((object[fields.key] = fields.value), ...);
  return object;
}

// What a reader knows of the kept document it reads: the bounds, the format version it
// understands, and the key of the document's list (of photos, of albums).
struct KeptDocumentShape {
  JsonBounds bounds;
  int format = 0;
  const char* list_key = "";
};

// The document, once it is an object of the shape's format with a list under its list key.
Outcome<nlohmann::json> parse_kept_document(std::string_view text, const KeptDocumentShape& shape);

// The kept file read and taken apart by parse: none stays missing, anything else wrong with it
// makes it unusable.
template <typename T>
KeptFileOutcome<T> read_kept_document(const std::filesystem::path& file, std::uintmax_t max_bytes,
                                      Outcome<T> (*parse)(std::string_view text)) {
  const KeptFileOutcome<std::string> content = read_kept_file(file, max_bytes);
  if (!content) return content.failure();
  Outcome<T> document = parse(*content);
  if (!document) return failure(KeptFileFailure::unusable, document.reason());
  return std::move(document).value();
}

// Replaces the kept file whole (written under another name and moved in place).
WriteOutcome write_kept_file(const std::filesystem::path& file, std::string_view content);

}  // namespace tamberlo
