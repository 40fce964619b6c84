// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>

#include "pages/backup_pages.h"
#include "text/text.h"

// The owner folder's pages, remade after every download batch, and what the operation log says
// of them; both front ends log the same lines.
namespace tamberlo {

struct DownloadReport;

namespace pages {

// The owner folder a batch saved into: the parent of its first album folder that exists.
std::optional<std::filesystem::path> owner_folder_of(const DownloadReport& report);

// The pages of the owner folder the batch saved into; nothing when no album folder was made.
// `stop` as make_backup_pages takes it.
std::optional<PagesReport> make_pages_after_batch(const DownloadReport& report,
                                                  const std::atomic<bool>* stop = nullptr);

// GBK lines for the log: where the owner's page is, what could not be made, with why, and
// every photo shown without a thumbnail, with why.
Text pages_log_lines(const PagesReport& report);

// GBK: what the pages lack because it could not be written (thumbnails, pages), for the closing
// message of both front ends; "" when report.all_written().
Text pages_missing(const PagesReport& report);

// The browser did not show the owner's page: why, and the page to open by hand on a line of
// its own (for the log and the message; no line end after it).
Text pages_not_opened(const std::filesystem::path& owner_page, const Text& reason);

}  // namespace pages
}  // namespace tamberlo
