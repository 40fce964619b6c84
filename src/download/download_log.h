#pragma once

#include <filesystem>
#include <string_view>

#include "download/download_plan.h"
#include "text/text.h"

// The operation-log texts and the closing message of a download batch, shared by every front
// end. GBK, "\r\n" included where the log takes it.
namespace tamberlo::download_log {

Text chosen_albums(const DownloadPlan& plan);  // the serial numbers of the chosen albums
Text album_starting(const Text& album_name);
Text folder_failed(const std::filesystem::path& folder, const Text& reason);
Text album_data_missing(const Text& album_name, int attempts);
Text photo_failed(int number, const Text& reason);
Text photo_not_written(int number, const std::filesystem::path& file, const Text& reason);
// A photo's line, naming its album in front when `album_name` is not empty.
Text naming_album(const Text& album_name, const Text& photo_line);
Text album_done(const Text& folder_name);
Text batch_done();
Text totals(const DownloadReport& report);
Text closing_message(const DownloadReport& report);

// Reasons of a failed photo.
Text unsafe_photo_address();
Text no_answer(const Text& why);
Text status_reason(int status);
Text empty_answer();
Text not_a_picture();
Text incomplete_picture();

}  // namespace tamberlo::download_log
