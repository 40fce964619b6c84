// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "download/photo_file.h"
#include "text/text.h"

namespace tamberlo {

// Finishes photos received into their temporary files on a thread of its own, one after
// another, so that the flush of their bytes to the disk happens during the pause before the
// next request instead of on the request path. One thread for an album's photos: starting a thread
// per photo cost more than the request it hid behind. Without a thread to spare, each photo is
// finished at once on the caller's thread.
class PhotoWriter final {
 public:
  PhotoWriter();
  // Waits for the photos handed over so far; their temporary files go with their futures.
  ~PhotoWriter();

  std::future<StagedPhoto> stage(IncomingPhoto photo);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable woken_;
  std::deque<std::packaged_task<StagedPhoto()>> tasks_;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace tamberlo
