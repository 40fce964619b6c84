// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/bounded_json.h"

#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "files/guarded_write.h"

namespace tamberlo {
namespace {

using nlohmann::json;

// Thrown out of the parser's callback: nlohmann's parser has no other way to stop at once.
struct BoundExceeded {
  // Points to a string literal, so it stays valid after the throw unwinds the parser.
  const char* problem;
};

}  // namespace

// missing stays apart from unusable so a first backup is not taken for damage. Every other failure
// becomes unusable with a UTF-8 reason, and a plain read failure adds read's own reason.
KeptFileOutcome<std::string> read_kept_file(const std::filesystem::path& file,
                                            std::uintmax_t max_bytes) {
  ReadOutcome<std::string> read = read_plain_file(file, max_bytes);
  if (read) return std::move(read).value();
  switch (read.kind()) {
    case ReadFailure::missing:
      return failure(KeptFileFailure::missing);
    case ReadFailure::not_regular:
      return failure(KeptFileFailure::unusable, "不是普通文件");
    case ReadFailure::too_large:
      return failure(KeptFileFailure::unusable, "文件过大");
    case ReadFailure::failed:
      break;
  }
  return failure(KeptFileFailure::unusable, "无法读取：" + read.reason());
}

Outcome<json> parse_bounded_json(std::string_view text, const JsonBounds& bounds) {
  // The size is checked before any parsing, so an oversized text costs nothing.
  if (text.size() > bounds.max_bytes) return failure("文件过大");
  std::size_t values = 0;
  // Counts as the parser goes, and throws at the first container opened at depth max_depth or
  // deeper, or at the value event beyond max_values.
  const json::parser_callback_t count = [&](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= bounds.max_depth) {
      throw BoundExceeded{"嵌套过深"};
    }
    if (event == json::parse_event_t::value && ++values > bounds.max_values) {
      throw BoundExceeded{"值过多"};
    }
    return true;
  };
  try {
    // With exceptions off, a syntax error gives a discarded document rather than a throw. The
    // json::exception catch covers other throws.
    json document = json::parse(text, count, false);
    if (document.is_discarded()) return failure("不是 JSON");
    return document;
  } catch (const BoundExceeded& exceeded) {
    return failure(exceeded.problem);
  } catch (const json::exception&) {
    return failure("不是 JSON");
  }
}

// Checks in order: object, an integer "format" that fits an int (so a fraction or huge number is
// refused), the expected version, then the list key present and an array.
Outcome<json> parse_kept_document(std::string_view text, const KeptDocumentShape& shape) {
  Outcome<json> document = parse_bounded_json(text, shape.bounds);
  if (!document) return document;
  if (!document->is_object()) return failure("不是 JSON");
  int format = 0;
  std::string problem;
  if (!take_json_fields(*document, problem, required_field("format", format))) {
    return failure(std::move(problem));
  }
  if (format != shape.format) {
    // For example, format 3 read by a shape expecting 2 gives "格式版本 3 无法识别".
    return failure("格式版本 " + std::to_string(format) + " 无法识别");
  }
  const auto list = document->find(shape.list_key);
  if (list == document->end()) return failure(std::string("缺少“") + shape.list_key + "”");
  if (!list->is_array()) return failure(std::string("“") + shape.list_key + "”不是列表");
  return document;
}

// The whole text is handed to replace_plain_file.
WriteOutcome write_kept_file(const std::filesystem::path& file, std::string_view content) {
  return replace_plain_file(file, content);
}

}  // namespace tamberlo
