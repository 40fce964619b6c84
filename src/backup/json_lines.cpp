// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/json_lines.h"

namespace tamberlo {

using ordered = nlohmann::ordered_json;

// Indent -1 keeps the value on one line, ensure_ascii off leaves UTF-8 unescaped, and bytes that
// are no UTF-8 are replaced instead of making dump throw.
std::string json_line(const ordered& value) {
  return value.dump(-1, ' ', false, ordered::error_handler_t::replace);
}

std::string json_lines(const ordered& head, std::string_view name,
                       const std::vector<ordered>& items) {
  std::string out = "{\n";
  for (const auto& [key, value] : head.items()) {
    out += "  " + json_line(key) + ": " + json_line(value) + ",\n";
  }
  out += "  " + json_line(std::string(name)) + ": [";
  for (std::size_t at = 0; at < items.size(); ++at) {
    out += (at == 0 ? "\n    " : ",\n    ") + json_line(items[at]);
  }
  // With no items the array closes as "[]" on its own line; otherwise the closing bracket gets a
  // line of its own after the last item.
  out += items.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace tamberlo
