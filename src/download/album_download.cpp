// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/album_download.h"

#include <optional>
#include <string>
#include <vector>

#include "catalogue/album_protocol.h"
#include "catalogue/download_requests.h"
#include "catalogue/pacing.h"
#include "download/album_folder_session.h"
#include "download/download_log.h"
#include "download/folder_naming.h"
#include "download/part_files.h"
#include "download/photo_fetcher.h"
#include "download/photo_file.h"
#include "download/sha256.h"
#include "http/transfer_gate.h"
#include "text/utf8_path.h"

namespace tamberlo {
namespace {

using std::chrono::milliseconds;

constexpr int kAlbumDataAttempts = 10;
constexpr milliseconds kAlbumDataRetryWait{2000};

// The album folder, created when missing; a folder that cannot be made is logged with the
// system's reason, since every photo of the album would be lost without a word otherwise.
bool prepare_folder(std::filesystem::path& folder, DownloadContext& context) {
  if (folder_exists(folder)) return true;
  std::error_code error;
  if (ensure_folder(folder, error) || ensure_folder(folder, error)) return true;
  context.observer.log(download_log::folder_failed(folder, download_log::file_reason(error)));
  return false;
}

// One album's download: its data, its folder's session (AlbumFolderSession) and its photos,
// fetched by a PhotoFetcher, each told to the observer and kept in the album's report.
class AlbumRun final {
 public:
  AlbumRun(const AlbumEntry& album, const DownloadPlan& plan, DownloadContext& context)
      : album_(album),
        plan_(plan),
        context_(context),
        observer_(context.observer),
        fetcher_(context, plan.options.photo_attempts) {
    report_.album = album;
    report_.album_page = album_page_address(context.hosts, plan.owner_account, album.id);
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
      session_.emplace(folder, observer_, *context_.part_files);
      if (!session_->lock(album_name, context_.pacing)) return cancel_report();
      session_->open(plan_.options.skip_saved);
      save_photos(album_name, data, entries);
      if (report_.cancelled) return report_;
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

  // Under the folder's lock, every photo the album data names, then what is kept beside them.
  void save_photos(const Text& album_name, const Text& data, const std::vector<Text>& entries) {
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
      photo(photo_number, entries[static_cast<std::size_t>(photo_number - 1)]);
      if (report_.cancelled) break;
    }
    if (report_.photos_saved > 0) flush_photo_names(session_->folder());
    if (report_.cancelled) return;
    if (!report_.stopped) keep_album();
    if (report_.photos_skipped > 0) {
      observer_.log(download_log::naming_album(
          photo_lines_album_, download_log::saved_photos_skipped(report_.photos_skipped)));
    }
  }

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

  void kept(int number, const Text& source, const std::filesystem::path& file, std::uintmax_t size,
            std::string sha256) {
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

  // A photo saved by this or an earlier run, not saved again: told and counted.
  void skipped(int number, const Text& path, const SavedPhoto& found) {
    kept(number, photo_address(context_.hosts, path), found.path, found.size, found.sha256);
    ++report_.photos_skipped;
    observer_.photo_skipped(number_, number, found.path);
  }

  // Saved by an earlier run and still whole: told, counted, not asked for again.
  bool skip_saved(int number, const Text& path) {
    if (!plan_.options.skip_saved) return false;
    const SavedPhotoEntry* entry = session_->saved_entry(path);
    if (entry == nullptr) return false;
    SavedPhoto found;
    found.saved = true;
    found.path = session_->folder() / entry->file_name;
    found.size = entry->size;
    found.sha256 = entry->sha256;
    if (found.sha256.empty()) {
      // A line from before the record kept digests: the file is read this once, and its digest
      // recorded, so the next run need not read it again.
      Outcome<std::string> digest = sha256_of_file(found.path);
      if (!digest) return false;
      found.sha256 = std::move(digest).value();
      record_saved(path, found);
    }
    skipped(number, path, found);
    return true;
  }

  // The record lost or refused, an earlier run's copy may still be there: taken as this photo
  // (and recorded again) rather than saved a second time beside it; the staged copy goes.
  bool take_same_photo(int number, const Text& path, const StagedPhoto& staged) {
    if (!plan_.options.skip_saved) return false;
    const std::filesystem::path file = session_->earlier_file_with_same_bytes(number, staged);
    if (file.empty()) return false;
    SavedPhoto found;
    found.saved = true;
    found.path = file;
    found.size = staged.size();
    found.sha256 = staged.sha256();
    record_saved(path, found);
    skipped(number, path, found);
    return true;
  }

  void record_saved(const Text& path, const SavedPhoto& saved) {
    if (!session_->record(path, saved)) report_.record_not_written = true;
  }

  Text album_data(const Text& album_name) {
    const RequestRoute route = context_.route();
    for (int attempt = 1; attempt <= kAlbumDataAttempts; ++attempt) {
      if (!context_.gate.pass()) return cancel();
      Text data = fetch_album_data(context_.hosts, album_, route);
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

  void failed(int number, const Text& source, const Text& reason, const Text& log_line) {
    ++report_.photos_failed;
    PhotoOutcome outcome;
    outcome.number = number;
    add_facts(outcome, path_);
    outcome.source = source;
    outcome.failed = true;
    outcome.reason = reason;
    report_.photos.push_back(std::move(outcome));
    observer_.log(download_log::naming_album(photo_lines_album_, log_line));
    observer_.photo_failed(number_, number, reason);
  }

  // A photo that cannot be asked for: a blank entry, or an address that would leave the image
  // hosts.
  void refused(int number, const Text& source, const Text& reason) {
    observer_.photo_started(number_, number);
    failed(number, source, reason, download_log::photo_failed(number, reason));
  }

  void photo(int number, const Text& entry) {
    if (!context_.gate.pass()) return static_cast<void>(cancel());
    path_.clear();
    if (entry.empty()) return refused(number, {}, download_log::blank_photo_entry());
    const Text path = photo_path(entry);
    path_ = path;
    if (!photo_stays_on_image_hosts(context_.hosts, path)) {
      return refused(number, photo_address(context_.hosts, path),
                     download_log::unsafe_photo_address());
    }
    if (skip_saved(number, path)) return;
    observer_.photo_started(number_, number);
    FetchedPhoto fetched = fetcher_.fetch(path, session_->folder());
    if (fetched.cancelled) return static_cast<void>(cancel());
    const PhotoAnswer& answer = fetched.answer;
    if (!answer.ok) {
      return failed(number, answer.source, answer.reason,
                    download_log::photo_failed(number, answer.reason));
    }
    // A pause holds the photo here, before it appears under its name.
    if (!context_.gate.pass()) return static_cast<void>(cancel());
    StagedPhoto staged = fetched.staging.get();
    if (take_same_photo(number, path, staged)) return;
    place(number, path, answer.source, std::move(staged));
  }

  void place(int number, const Text& path, const Text& source, StagedPhoto staged) {
    const SavedPhoto saved = place_photo(std::move(staged), number, plan_.options.draw_suffix);
    if (saved.saved) {
      ++report_.photos_saved;
      record_saved(path, saved);
      kept(number, source, saved.path, saved.size, saved.sha256);
      observer_.photo_saved(number_, number, saved.path, saved.size);
    } else {
      const Text reason = download_log::file_reason(saved.error);
      failed(number, source, reason, download_log::photo_not_written(number, saved.path, reason));
      if (saved.error == std::errc::no_space_on_device) stop_for_full_disk();
    }
  }

  Text cancel() {
    report_.cancelled = true;
    return {};
  }

  AlbumReport cancel_report() {
    cancel();
    return report_;
  }

  const AlbumEntry& album_;
  const DownloadPlan& plan_;
  DownloadContext& context_;
  DownloadObserver& observer_;
  // Held until the run and its photo fetcher's writer are done with the folder (destroyed
  // after them).
  std::optional<AlbumFolderSession> session_;
  PhotoFetcher fetcher_;
  Text photo_lines_album_;         // empty: the photo lines need not name the album
  Text path_;                      // the path on the service of the photo being gone through
  std::vector<PhotoFacts> facts_;  // per photo entry, as the album data gives them
  int number_ = 0;                 // among the albums of the batch
  AlbumReport report_;
};

}  // namespace

AlbumReport download_album(const AlbumEntry& album, int number, const DownloadPlan& plan,
                           DownloadContext& context) {
  return AlbumRun(album, plan, context).run(number);
}

}  // namespace tamberlo
