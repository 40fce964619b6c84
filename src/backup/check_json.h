// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

// The backup check's result as one JSON document, for scripts (`verify --json`,
// docs/album-manifest.md): every finding with its album, file and kind, every album, the total.
namespace tamberlo {

struct BackupCheck;

std::string backup_check_json(const BackupCheck& check, const std::filesystem::path& folder);

}  // namespace tamberlo
