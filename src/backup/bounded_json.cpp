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

KeptFileRead read_kept_file(const std::filesystem::path& file, std::uintmax_t max_bytes,
                            std::string& content, std::string& problem) {
  std::error_code error;
  switch (read_plain_file(file, max_bytes, content, error)) {
    case PlainFileRead::read:
      return KeptFileRead::read;
    case PlainFileRead::missing:
      return KeptFileRead::missing;
    case PlainFileRead::not_regular:
      problem = "不是普通文件";
      break;
    case PlainFileRead::too_large:
      problem = "文件过大";
      break;
    case PlainFileRead::failed:
      problem = "无法读取：" + error.message();
      break;
  }
  return KeptFileRead::unusable;
}

std::optional<json> parse_bounded_json(std::string_view text, const JsonBounds& bounds,
                                       std::string& problem) {
  if (text.size() > bounds.max_bytes) {
    problem = "文件过大";
    return std::nullopt;
  }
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
    if (document.is_discarded()) {
      problem = "不是 JSON";
      return std::nullopt;
    }
    return document;
  } catch (const BoundExceeded& exceeded) {
    problem = exceeded.problem;
  } catch (const json::exception&) {
    problem = "不是 JSON";
  }
  return std::nullopt;
}

}  // namespace tamberlo
