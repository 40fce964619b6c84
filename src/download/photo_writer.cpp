// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_writer.h"

#include <system_error>
#include <utility>

#include "download/background_thread.h"

namespace tamberlo {

PhotoWriter::PhotoWriter() {
  try {
    // If the thread cannot be started, thread_ stays non-joinable, and stage() then finishes each
    // photo itself.
    thread_ = std::thread([this] { work(); });
  } catch (const std::system_error&) {
    // No thread: stage() writes on the caller's thread.
  }
}

PhotoWriter::~PhotoWriter() {
  {
    std::lock_guard lock(mutex_);
    // closing_ is set under the mutex so the worker's wait predicate cannot miss it between
    // checking and sleeping.
    closing_ = true;
  }
  woken_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::future<StagedPhoto> PhotoWriter::stage(IncomingPhoto photo) {
  std::packaged_task<StagedPhoto()> task(
      [photo = std::move(photo)]() mutable { return finish_photo(std::move(photo)); });
  std::future<StagedPhoto> staged = task.get_future();
  if (!thread_.joinable()) {
    // With no thread, the photo is finished here, so the returned future is already ready.
    task();
    return staged;
  }
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  woken_.notify_one();
  return staged;
}

void PhotoWriter::work() {
  run_as_background_thread();
  for (;;) {
    std::packaged_task<StagedPhoto()> task;
    {
      std::unique_lock lock(mutex_);
      woken_.wait(lock, [this] { return closing_ || !tasks_.empty(); });
      // The worker returns only when the queue is empty, so every photo queued before closing is
      // still finished before join returns.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // The task runs outside the lock, so stage() can queue the next photo meanwhile; its result
    // goes to the caller's future.
    task();
  }
}

}  // namespace tamberlo
