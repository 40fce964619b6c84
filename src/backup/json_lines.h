// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// How album.json and owner.json are laid out: one line per field of the document and one per
// item of its last member, an array, so a long album stays readable and two runs' files differ
// only in the lines that changed. A text the service sent with bytes that are no UTF-8 is
// written with replacement characters, so every reader takes the file.
namespace tamberlo {

std::string json_line(const nlohmann::ordered_json& value);

// The whole document: the fields of `head` in their order, then `items` as the array `name`.
std::string json_lines(const nlohmann::ordered_json& head, std::string_view name,
                       const std::vector<nlohmann::ordered_json>& items);

}  // namespace tamberlo
