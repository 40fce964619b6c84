// SPDX-License-Identifier: GPL-3.0-or-later
#include <optional>
#include <string>
#include <vector>

#include "backup/album_data_keeper.h"
#include "cli/album_selection.h"
#include "cli/command_steps.h"
#include "cli/terminal_observers.h"
#include "download/download_batch.h"
#include "download/folder_naming.h"
#include "pages/pages_after_batch.h"
#include "text/control_characters.h"
#include "text/encoding.h"

namespace tamberlo::cli {

namespace {

// The albums to download, or nullopt when the choice ends the run (told on io.err, with the exit
// status in *exit_status).
std::optional<Selection> choose_for_download(Run& run,
                                             const std::optional<std::vector<int>>& serials,
                                             CommandIo& io, int* exit_status) {
  const std::vector<AlbumEntry>& albums = run.albums.albums;
  Selection selection = choose_albums(albums, serials);
  if (!selection.unknown.empty()) {
    run.output.finish();
    for (const int serial : selection.unknown) {
      io.err << "tamberlo-cli: there is no album " << serial << " (the owner has "
             << albums.size() << " albums)\n";
    }
    *exit_status = kExitBadUsage;
    return std::nullopt;
  }
  // An owner without albums has nothing to save; one whose every album the service withholds
  // has, and a backup run that saved none of it must not end as if it were done.
  if (!serials && selection.chosen.empty() && !albums.empty()) {
    run.output.finish();
    io.err << "tamberlo-cli: the service withholds all " << albums.size()
           << " albums of this owner, so none is downloaded; pass the login with --cookie-file "
              "or --cookie (and --own for albums of your own)\n";
    *exit_status = kExitFailures;
    return std::nullopt;
  }
  // The download passes over albums the service withholds without a word; a user who asked
  // for one by number must hear that it was not saved.
  const std::vector<const AlbumEntry*> passed_over = not_downloadable(selection.chosen);
  // The retrieval's progress line goes first, or a warning would land on it.
  if (!passed_over.empty()) run.output.finish();
  for (const AlbumEntry* album : passed_over) {
    io.err << "tamberlo-cli: album " << album->serial << " ("
           << replace_control_characters(gbk_to_utf8(album->name), LineBreaks::replaced)
           << ") is withheld by the service and is not downloaded\n";
  }
  return selection;
}

// What the batch's end means for the run: the exit status, and what is told on io.err.
int download_ended(Run& run, const DownloadReport& report, CommandIo& io) {
  if (report.cancelled || run.gate.cancelled()) {
    return interrupted(run, io);
  }
  // The pages to browse the backup follow what the batch saved.
  const std::optional<pages::PagesReport> made =
      pages::make_pages_after_batch(report, &run.stopping);
  if (made && made->stopped) return interrupted(run, io);
  if (made) run.output.log(pages::pages_log_lines(*made));
  run.output.finish();
  if (run.output.output_lost()) {
    io.err << "tamberlo-cli: standard output could not be written; the log stopped there but "
              "the download went on\n";
  }
  // Albums after the break were never seen, so the backup is not whole whatever was saved.
  if (run.albums.cut_short) {
    io.err << "tamberlo-cli: the album list broke off before its end; only "
           << run.albums.albums.size() << " albums could be read and downloaded\n";
    return kExitFailures;
  }
  bool not_whole = false;
  if (run.albums.unreadable_entries > 0) {
    io.err << "tamberlo-cli: " << run.albums.unreadable_entries
           << " entries of the album list could not be read; those albums were not downloaded\n";
    not_whole = true;
  }
  // The photos are safe, but a backup whose pages could not all be written is not whole.
  if (made && !made->all_written()) {
    io.err << "tamberlo-cli: " << gbk_to_utf8(pages::pages_missing(*made))
           << " (see the log for why)\n";
    not_whole = true;
  }
  if (not_whole) return kExitFailures;
  // Nothing chosen is no failure: the owner has no album that can be downloaded, as told.
  return report.complete() || report.nothing_chosen() ? kExitSuccess : kExitFailures;
}

}  // namespace

int download_owner(const CliOptions& options, CommandIo& io, DownloadReport* report_out) {
  std::optional<std::vector<int>> serials;
  if (options.albums) {
    serials = parse_serial_numbers(*options.albums);
    if (!serials) {
      io.err
          << "tamberlo-cli: --albums takes serial numbers separated by commas, e.g. 1,3,4 (got \""
          << *options.albums << "\")\n";
      return kExitBadUsage;
    }
  }
  int exit_status = kExitSuccess;
  const std::optional<RunInputs> inputs = prepare_run(options, io, &exit_status);
  if (!inputs) {
    return exit_status;
  }
  // The operation log and the closing message are this command's output, as the window shows
  // them in its log and its message box.
  const auto run = make_run(options, io, &io.out, &io.out);
  if (const std::optional<int> ended = retrieve_album_list(*run, options, *inputs, io)) {
    return *ended;
  }
  const std::optional<Selection> selection = choose_for_download(*run, serials, io, &exit_status);
  if (!selection) {
    return exit_status;
  }

  DownloadPlan plan;
  plan.save_root = path_from_gbk(inputs->save_location);
  plan.owner_account = run->owner_account;
  plan.albums = selection->chosen;
  plan.options.albums_at_once = options.jobs;
  // Albums the list lost (cut short, or entries that could not be read) leave the backup not
  // whole, whatever the batch saves, and no album is taken as gone from a list that is not whole.
  plan.album_list_cut_short = !run->albums.whole() && !serials;
  if (run->albums.whole()) plan.listed_albums = run->albums.albums;
  // A backup run finishes what an earlier one began.
  plan.options.skip_saved = !options.again;
  TerminalDownloadObserver observer(run->output, plan);
  DownloadContext context{observer, run->http, run->gate, run->pacing};
  AlbumDataKeeper album_data;
  context.keeper = &album_data;
  const DownloadReport report = download_batch(plan, context);
  if (report_out != nullptr) *report_out = report;
  return download_ended(*run, report, io);
}

}  // namespace tamberlo::cli
