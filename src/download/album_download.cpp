// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/album_download.h"

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/album_protocol.h"
#include "catalogue/pacing.h"
#include "download/download_log.h"
#include "download/folder_lock.h"
#include "download/folder_naming.h"
#include "download/part_files.h"
#include "download/photo_body.h"
#include "download/photo_fetch.h"
#include "download/photo_file.h"
#include "download/photo_writer.h"
#include "download/saved_record.h"
#include "download/sha256.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/transfer_gate.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

using std::chrono::milliseconds;

constexpr int kAlbumDataAttempts = 10;
constexpr milliseconds kAlbumDataRetryWait{2000};
// How often a folder another process works on is looked at again.
constexpr milliseconds kFolderLockRetryWait{250};

RequestRoute route_of(const DownloadContext& context) {
  return {context.http, context.gate, context.connection};
}

// An error page is no album data, so only a successful answer counts.
Text fetch_album_text(const Text& url, DownloadContext& context) {
  Answer answer = fetch_answer(url, AnswerKind::page, route_of(context));
  if (!success_status(answer.status)) return {};
  return utf8_to_gbk(answer.body);
}

// The service sends a GIF in place of the data of some albums; the remote call then names
// where the data really is.
Text fetch_album_data(const AlbumEntry& album, DownloadContext& context) {
  Text data = fetch_album_text(album_data_document_address(album.data_address), context);
  if (data != kPlaceholderAnswer) return data;
  if (context.gate.cancelled()) return {};
  const Text call_answer = fetch_album_text(album_data_call_download(album.id), context);
  const Text address = data_address_from_download_answer(call_answer);
  // Without an address there is nothing to ask for: the attempt has failed.
  if (address.empty() || context.gate.cancelled()) return {};
  return fetch_album_text(album_data_document_address(address), context);
}

// The album folder, created when missing; a folder that cannot be made is logged with the
// system's reason, since every photo of the album would be lost without a word otherwise.
bool prepare_folder(std::filesystem::path& folder, DownloadContext& context) {
  if (folder_exists(folder)) return true;
  std::error_code error;
  if (ensure_folder(folder, error) || ensure_folder(folder, error)) return true;
  context.observer.log(download_log::folder_failed(folder, download_log::file_reason(error)));
  return false;
}

class AlbumRun final {
 public:
  AlbumRun(const AlbumEntry& album, const DownloadPlan& plan, DownloadContext& context)
      : album_(album), plan_(plan), context_(context), observer_(context.observer) {
    report_.album = album;
    // With several albums at once their photo lines interleave in the log: each names its album.
    if (plan.options.albums_at_once > 1) photo_lines_album_ = trim_text(album.name);
  }

  AlbumReport run(int number) {
    number_ = number;
    observer_.album_started(number, album_);
    const Text album_name = trim_text(album_.name);
    observer_.log(download_log::album_starting(album_name));

    // The album data first: its photos tell which folder an earlier backup keeps them in.
    const Text data = album_data(album_name);
    if (report_.cancelled) return report_;
    const std::vector<Text> entries = photo_entries(data);
    facts_ = photo_facts(data);
    Text folder_name = album_folder_name(album_);
    std::filesystem::path folder = album_folder(album_name, entries, folder_name);
    report_.folder_ready = prepare_folder(folder, context_);
    report_.folder = folder;

    if (report_.folder_ready) {
      if (!lock_folder(album_name, folder)) return report_;
      // What a killed run left half-written goes; what it saved is known from the record. Both
      // only under the folder's lock: another process's photo in flight is never taken, and
      // what it saved meanwhile is known.
      remove_leftover_part_files(folder);
      open_record(folder);
      const int count = static_cast<int>(entries.size());
      report_.photos_listed = count;
      observer_.photos_found(number_, count);
      // A truncated or damaged answer loses photos without a sign but this one.
      if (report_.data_found && count < leading_integer(album_.listed_count)) {
        observer_.log(download_log::fewer_photos_found(album_name, album_.listed_count, count));
      }
      if (report_.data_found && !ends_as_whole_script(data)) {
        report_.data_cut_short = true;
        observer_.log(download_log::album_data_cut_short(album_name));
      }
      for (int photo_number = 1; photo_number <= count; ++photo_number) {
        if (batch_stopped()) {
          report_.stopped = true;
          break;
        }
        photo(photo_number, entries[static_cast<std::size_t>(photo_number - 1)], folder);
        if (report_.cancelled) break;
      }
      if (report_.photos_saved > 0) flush_photo_names(folder);
      if (report_.cancelled) return report_;
      if (!report_.stopped) keep_album();
      if (report_.photos_skipped > 0) {
        observer_.log(download_log::naming_album(
            photo_lines_album_, download_log::saved_photos_skipped(report_.photos_skipped)));
      }
    }

    observer_.log(report_.failed() || report_.stopped ? download_log::album_failed(folder_name)
                  : report_.photos_failed > 0
                      ? download_log::album_done_with_failures(folder_name, report_.photos_failed)
                      : download_log::album_done(folder_name));
    observer_.album_finished(number_, report_);
    return report_;
  }

 private:
  bool wait(milliseconds duration) { return context_.pacing.wait(duration); }

  // The folder an earlier backup keeps the album in, found by its id whatever it is called now,
  // never renamed; else a new one named after the album as it is listed now.
  std::filesystem::path album_folder(const Text& album_name, const std::vector<Text>& entries,
                                     Text& folder_name) {
    const std::filesystem::path owner_folder = owner_folder_of(plan_);
    if (context_.keeper == nullptr) return owner_folder / path_from_gbk(folder_name);
    std::vector<Text> paths;
    for (const Text& entry : entries) {
      if (!entry.empty()) paths.push_back(photo_path(entry));
    }
    const KnownAlbumFolder known = context_.keeper->album_folder(plan_, album_, paths);
    if (known.folder.empty()) return owner_folder / path_from_gbk(folder_name);
    const Text known_name = path_text(known.folder.filename());
    if (known_name != folder_name) {
      observer_.log(download_log::album_kept_in_folder(album_name, known.name_before, known_name));
    }
    folder_name = known_name;
    return known.folder;
  }

  // What the album data tells of the photo besides its address.
  void add_facts(PhotoOutcome& outcome, const Text& path) const {
    outcome.path = path;
    const auto at = static_cast<std::size_t>(outcome.number - 1);
    if (outcome.number < 1 || at >= facts_.size()) return;
    outcome.description = facts_[at].description;
    outcome.width = facts_[at].width;
    outcome.height = facts_[at].height;
  }

  // Still under the folder's lock, so the description and the photos it names agree.
  void keep_album() {
    if (context_.keeper == nullptr || !report_.data_found) return;
    const AlbumKept kept = context_.keeper->album_downloaded(plan_, report_);
    report_.data_not_kept = kept.failed;
    if (!kept.log.empty()) observer_.log(kept.log);
  }

  void kept(int number, const Text& source, const std::filesystem::path& file,
            std::uintmax_t size, std::string sha256) {
    PhotoOutcome outcome;
    outcome.number = number;
    add_facts(outcome, path_);
    outcome.source = source;
    outcome.file_name = Utf8Text{utf8_from_path(file.filename())};
    outcome.size = size;
    outcome.sha256 = std::move(sha256);
    report_.photos.push_back(std::move(outcome));
  }

  bool batch_stopped() const { return context_.disk_full != nullptr && context_.disk_full->load(); }

  // Told once for the batch, by the album that found it.
  void stop_for_full_disk() {
    report_.stopped = true;
    if (context_.disk_full == nullptr || context_.disk_full->exchange(true)) return;
    observer_.log(download_log::stopped_disk_full());
  }

  // Waits, told once, while another process works on the folder; false when cancelled.
  bool lock_folder(const Text& album_name, const std::filesystem::path& folder) {
    bool told = false;
    while (folder_lock_.try_lock(folder) == FolderLock::Attempt::busy) {
      if (!told) observer_.log(download_log::album_folder_busy(album_name));
      told = true;
      if (!wait(kFolderLockRetryWait)) {
        cancel();
        return false;
      }
    }
    return true;
  }

  void open_record(const std::filesystem::path& folder) {
    record_ = read_saved_record(folder);
    if (record_.damaged) {
      observer_.log(download_log::saved_record_damaged(folder / kSavedRecordName,
                                                       utf8_to_gbk(record_.problem)));
    } else if (record_.bad_lines > 0) {
      observer_.log(
          download_log::saved_record_lines_dropped(folder / kSavedRecordName, record_.bad_lines));
    }
    writer_.emplace(folder, record_);
    if (plan_.options.skip_saved) earlier_photo_files_ = photo_files_by_number(folder);
  }

  // Saved by an earlier run and still whole: told, counted, not asked for again.
  bool skip_saved(int number, const Text& path, const std::filesystem::path& folder) {
    if (!plan_.options.skip_saved) return false;
    const SavedPhotoEntry* entry = saved_entry_of(record_, folder, path);
    if (entry == nullptr) return false;
    const std::filesystem::path file = folder / entry->file_name;
    if (!entry->sha256.empty()) {
      kept(number, photo_address(path), file, entry->size, entry->sha256);
    } else {
      // A line from before the record kept digests: the file is read this once, and its digest
      // recorded, so the next run need not read it again.
      SavedPhoto found;
      std::error_code error;
      if (!sha256_of_file(file, found.sha256, error)) return false;
      found.saved = true;
      found.path = file;
      found.size = entry->size;
      record_saved(path, found);
      kept(number, photo_address(path), file, found.size, found.sha256);
    }
    ++report_.photos_skipped;
    observer_.photo_skipped(number_, number, file);
    return true;
  }

  // The record lost or refused, an earlier run's copy may still be there: taken as this photo
  // (and recorded again) rather than saved a second time beside it; the staged copy goes.
  bool take_same_photo(int number, const Text& path, const StagedPhoto& staged) {
    if (!plan_.options.skip_saved) return false;
    const auto candidates = earlier_photo_files_.find(number);
    if (candidates == earlier_photo_files_.end()) return false;
    const std::filesystem::path file = file_with_same_bytes(candidates->second, staged);
    if (file.empty()) return false;
    SavedPhoto found;
    found.saved = true;
    found.path = file;
    found.size = staged.size();
    found.sha256 = staged.sha256();
    record_saved(path, found);
    kept(number, photo_address(path), file, found.size, found.sha256);
    ++report_.photos_skipped;
    observer_.photo_skipped(number_, number, file);
    return true;
  }

  // Only once the photo is in place, so the record never names a photo that is not there.
  void record_saved(const Text& path, const SavedPhoto& saved) {
    std::error_code error;
    if (writer_->append({path, saved.path.filename().string(), saved.size, saved.sha256}, error)) {
      return;
    }
    report_.record_not_written = true;
    if (record_failure_told_) return;
    record_failure_told_ = true;
    observer_.log(download_log::saved_record_not_written(
        saved.path.parent_path() / kSavedRecordName, download_log::file_reason(error)));
  }

  Text album_data(const Text& album_name) {
    for (int attempt = 1; attempt <= kAlbumDataAttempts; ++attempt) {
      if (!context_.gate.pass()) return cancel();
      Text data = fetch_album_data(album_, context_);
      if (context_.gate.cancelled()) return cancel();
      if (!data.empty()) {
        report_.data_found = true;
        return data;
      }
      if (!wait(kAlbumDataRetryWait)) return cancel();
    }
    observer_.log(download_log::album_data_missing(album_name, kAlbumDataAttempts));
    return {};
  }

  void failed(int number, const Text& reason, const Text& log_line) {
    ++report_.photos_failed;
    PhotoOutcome outcome;
    outcome.number = number;
    add_facts(outcome, path_);
    outcome.source = source_;
    outcome.failed = true;
    outcome.reason = reason;
    report_.photos.push_back(std::move(outcome));
    observer_.log(download_log::naming_album(photo_lines_album_, log_line));
    observer_.photo_failed(number_, number, reason);
  }

  void photo(int number, const Text& entry, const std::filesystem::path& folder) {
    if (!context_.gate.pass()) return static_cast<void>(cancel());

    source_.clear();
    path_.clear();
    if (entry.empty()) {
      observer_.photo_started(number_, number);
      const Text reason = download_log::blank_photo_entry();
      return failed(number, reason, download_log::photo_failed(number, reason));
    }
    const Text path = photo_path(entry);
    path_ = path;
    source_ = photo_address(path);
    if (!photo_stays_on_image_hosts(path)) {
      observer_.photo_started(number_, number);
      const Text reason = download_log::unsafe_photo_address();
      return failed(number, reason, download_log::photo_failed(number, reason));
    }
    if (skip_saved(number, path, folder)) return;
    observer_.photo_started(number_, number);
    PhotoAnswer fetched;
    // Dropped on a cancellation, the staged photo takes its temporary file with it.
    std::future<StagedPhoto> staging;
    const int attempts = std::max(1, plan_.options.photo_attempts);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
      if (attempt > 1 && !wait(kPhotoRetryWait * (attempt - 1))) {
        return static_cast<void>(cancel());
      }
      if (!context_.gate.pass()) return static_cast<void>(cancel());
      fetched = fetch_photo(path, folder, route_of(context_));
      source_ = fetched.source;
      if (context_.gate.cancelled()) return static_cast<void>(cancel());
      if (fetched.ok) staging = photo_writer_.stage(std::move(*fetched.photo));
      if (!wait(kPhotoWait)) return static_cast<void>(cancel());
      if (fetched.ok) break;
    }

    if (!fetched.ok) {
      return failed(number, fetched.reason, download_log::photo_failed(number, fetched.reason));
    }
    // A pause holds the photo here, before it appears under its name.
    if (!context_.gate.pass()) return static_cast<void>(cancel());
    StagedPhoto staged = staging.get();
    if (take_same_photo(number, path, staged)) return;
    const SavedPhoto saved = place_photo(std::move(staged), number, plan_.options.draw_suffix);
    if (saved.saved) {
      ++report_.photos_saved;
      record_saved(path, saved);
      kept(number, source_, saved.path, saved.size, saved.sha256);
      observer_.photo_saved(number_, number, saved.path, saved.size);
    } else {
      const Text reason = download_log::file_reason(saved.error);
      failed(number, reason, download_log::photo_not_written(number, saved.path, reason));
      if (saved.error == std::errc::no_space_on_device) stop_for_full_disk();
    }
  }

  Text cancel() {
    report_.cancelled = true;
    return {};
  }

  const AlbumEntry& album_;
  const DownloadPlan& plan_;
  DownloadContext& context_;
  DownloadObserver& observer_;
  // Held until the run and its photo writer are done with the folder (destroyed after them).
  FolderLock folder_lock_;
  // Flushes each photo to the disk during the pause that follows its request.
  PhotoWriter photo_writer_;
  Text photo_lines_album_;  // empty: the photo lines need not name the album
  Text source_;             // the address of the photo being fetched
  Text path_;               // its path on the service
  std::vector<PhotoFacts> facts_;  // per photo entry, as the album data gives them
  int number_ = 0;          // among the albums of the batch
  AlbumReport report_;
  SavedRecord record_;
  std::optional<SavedRecordWriter> writer_;
  PhotoFilesByNumber earlier_photo_files_;  // as the folder held them when the album began
  bool record_failure_told_ = false;
};

}  // namespace

AlbumReport download_album(const AlbumEntry& album, int number, const DownloadPlan& plan,
                           DownloadContext& context) {
  return AlbumRun(album, plan, context).run(number);
}

}  // namespace tamberlo
