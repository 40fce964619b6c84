// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

#include "download/download_plan.h"
#include "text/text.h"

// The operation-log texts and the closing message of a download batch, shared by every front
// end. GBK, "\r\n" included where the log takes it.
namespace tamberlo::download_log {

// The save location was left empty: the photos go to the default folder.
Text default_save_location(const std::filesystem::path& folder);
Text chosen_albums(const DownloadPlan& plan);  // the serial numbers of the chosen albums
Text album_starting(const Text& album_name);
// Another process (a second download of the same owner into the same place) works on the
// album's folder: this one waits for it.
Text album_folder_busy(const Text& album_name);
Text folder_failed(const std::filesystem::path& folder, const Text& reason);
Text album_data_missing(const Text& album_name, int attempts);
Text photo_failed(int number, const Text& reason);
Text photo_not_written(int number, const std::filesystem::path& file, const Text& reason);
// A photo's line, naming its album in front when `album_name` is not empty.
Text naming_album(const Text& album_name, const Text& photo_line);
Text album_passed_over(const Text& album_name);  // access not obtained
// The album's name or count is no longer the one its folder is named after: the folder an
// earlier backup made is kept, never renamed. `name_before` may be empty (not known).
Text album_kept_in_folder(const Text& album_name, const Text& name_before,
                          const Text& folder_name);
// The album data names fewer photos than the album list gave (none at all included).
Text fewer_photos_found(const Text& album_name, const Text& listed_count, int found);
Text saved_photos_skipped(int photos);
// The album data broke off before its end.
Text album_data_cut_short(const Text& album_name);
Text saved_record_damaged(const std::filesystem::path& record, const Text& why);
// Lines of the record that are no entry: left out, their photos fetched again.
Text saved_record_lines_dropped(const std::filesystem::path& record, int lines);
Text saved_record_not_written(const std::filesystem::path& record, const Text& why);
Text album_done(const Text& folder_name);
Text album_failed(const Text& folder_name);
Text album_done_with_failures(const Text& folder_name, int photos_failed);
// The disk is full: the batch stops rather than fetch photos it cannot keep.
Text stopped_disk_full();
// The user paused the batch, or let it go on.
Text batch_paused();
Text batch_resumed();
// The batch's last log lines: the closing line and the totals.
Text batch_end(const DownloadReport& report);
Text totals(const DownloadReport& report);
// The message at the batch's end; it says whether everything chosen was saved.
Text closing_message(const DownloadReport& report);

// Reasons of a failed photo.
Text unsafe_photo_address();
Text blank_photo_entry();  // the album data names a photo without its address
Text no_answer(const Text& why);
Text status_reason(int status);
// The system's reason for a failed file operation in the user's language where it is a common
// one, the system's own words otherwise.
Text file_reason(const std::error_code& error);
Text empty_answer();
Text not_a_picture();
Text incomplete_picture();

}  // namespace tamberlo::download_log
