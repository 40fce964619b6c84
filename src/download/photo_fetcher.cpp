// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_fetcher.h"

#include <algorithm>
#include <utility>

#include "catalogue/pacing.h"
#include "http/transfer_gate.h"

namespace tamberlo {

// At least one attempt is always made: an attempts value of zero or below is raised to 1.
PhotoFetcher::PhotoFetcher(DownloadContext& context, int attempts)
    : context_(context), attempts_(std::max(1, attempts)) {}

FetchedPhoto PhotoFetcher::fetch(const Text& path, const std::filesystem::path& folder) {
  FetchedPhoto fetched;
  const RequestRoute route = context_.route();
  for (int attempt = 1; attempt <= attempts_; ++attempt) {
    // The pause before a retry grows with each attempt: the third attempt waits kPhotoRetryWait
    // times 2. A pause that returns false ends the loop as cancelled.
    if (attempt > 1 && !context_.pacing.wait(kPhotoRetryWait * (attempt - 1))) break;
    if (!context_.gate.pass()) break;
    fetched.answer =
        fetch_photo(context_.hosts, path, PhotoTarget{folder, context_.part_files}, route);
    // A cancellation seen after the request drops its answer, even an ok one, and reports
    // cancelled.
    if (context_.gate.cancelled()) break;
    if (fetched.answer.ok) fetched.staging = writer_.stage(std::move(*fetched.answer.photo));
    // The writer finishes the staged photo during this pause.
    if (!context_.pacing.wait(kPhotoWait)) break;
    if (fetched.answer.ok) return fetched;
    // The last failed attempt returns its answer without marking it cancelled.
    if (attempt == attempts_) return fetched;
  }
  fetched.cancelled = true;
  return fetched;
}

}  // namespace tamberlo
