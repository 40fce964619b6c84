// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/bounded_json.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "files/guarded_write.h"

namespace tamberlo {
namespace {

using nlohmann::json;

// Thrown out of the parser's callback: nlohmann's parser has no other way to stop at once.
struct BoundExceeded {
  const char* problem;
};

}  // namespace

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
  if (text.size() > bounds.max_bytes) return failure("文件过大");
  std::size_t values = 0;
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
    json document = json::parse(text, count, false);
    if (document.is_discarded()) return failure("不是 JSON");
    return document;
  } catch (const BoundExceeded& exceeded) {
    return failure(exceeded.problem);
  } catch (const json::exception&) {
    return failure("不是 JSON");
  }
}

}  // namespace tamberlo
