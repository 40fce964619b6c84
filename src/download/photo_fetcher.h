// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <future>

#include "download/download_context.h"
#include "download/photo_fetch.h"
#include "download/photo_writer.h"
#include "text/text.h"

// An album's photos fetched one after another, as the image hosts have always been asked: each
// request followed by its pause, a photo that did not come asked for again after a longer one.
// A photo that came is finished on the photo writer during the pause after its request.
namespace tamberlo {

struct FetchedPhoto {
  bool cancelled = false;  // the gate or a pause said stop: nothing more is to be done
  PhotoAnswer answer;      // the last attempt's
  // When the answer is ok: the photo being finished in its temporary file. Dropped, it takes
  // the file with it.
  std::future<StagedPhoto> staging;
};

class PhotoFetcher final {
 public:
  PhotoFetcher(DownloadContext& context, int attempts);

  FetchedPhoto fetch(const Text& path, const std::filesystem::path& folder);

 private:
  DownloadContext& context_;
  int attempts_;
  PhotoWriter writer_;
};

}  // namespace tamberlo
