// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"

#include <utility>

#include "catalogue/album_protocol.h"
#include "cli/command_steps.h"
#include "cli/cookie_file_check.h"
#include "cli/owner_list.h"
#include "cli/terminal_observers.h"
#include "http/cookie_store.h"
#include "text/control_characters.h"
#include "text/encoding.h"
#include "text/text.h"

namespace tamberlo::cli {

namespace {

// Without --out the photos go below the folder the command was started in, as the window
// would put them below its save location; "." keeps the path free of anything GBK lacks.
constexpr char kCurrentFolder[] = ".";

constexpr int kProgressBarCells = 30;

}  // namespace

bool load_cookie_file(const CliOptions& options, CommandIo& io) {
  if (!options.cookie_file) return true;
  std::string error = cookie_file_problem(*options.cookie_file);
  if (error.empty() && !process_cookie_store().load_netscape(*options.cookie_file, &error)) {
    error = error.empty() ? "cannot be read" : error;
  }
  if (error.empty()) return true;
  io.err << "tamberlo-cli: cannot load the cookie file " << *options.cookie_file << ": " << error
         << '\n';
  return false;
}

void take_browser_cookies(const CliOptions& options) {
  // Without a browser, the cookies a login in the browser would have left on the service's
  // home page are those of the cookie file, unless the cookie text is given whole.
  if (options.cookie) {
    process_cookie_store().set_browser_cookie_text(*options.cookie);
  } else {
    process_cookie_store().take_browser_cookie_text_from(service_home_page());
  }
}

std::optional<RunInputs> prepare_run(const CliOptions& options, CommandIo& io, int* exit_status) {
  *exit_status = kExitBadUsage;
  if (!load_cookie_file(options, io)) return std::nullopt;

  // Refused before anything is asked: sent, it would fail only at the request.
  if (const std::string problem = address_length_problem(options.address); !problem.empty()) {
    io.err << "tamberlo-cli: the address cannot be asked for: " << problem << '\n';
    return std::nullopt;
  }
  RunInputs inputs;
  inputs.input = utf8_to_gbk(options.address);
  // An address GBK cannot hold would reach the service with "?" in place of what was typed,
  // which turns the rest of it into a query.
  if (gbk_to_utf8(inputs.input) != options.address) {
    io.err << "tamberlo-cli: the address " << shown_address(options.address)
           << " holds characters the album service cannot be asked with (GBK)\n";
    return std::nullopt;
  }
  if (inputs.input.empty()) {
    io.err << "您输入的内容为空\n";
    return std::nullopt;
  }
  if (!owner_account_from_input(inputs.input).accepted) {
    // The same refusal the retrieval shows, given before any request is made.
    io.err << "你输入的格式不正确：" << shown_address(gbk_to_utf8(trim_text(inputs.input))) << '\n';
    return std::nullopt;
  }

  if (options.out && !options.out->empty()) {
    inputs.save_location = utf8_to_gbk(*options.out);
    // A folder whose name GBK cannot hold would be written somewhere else entirely.
    if (gbk_to_utf8(inputs.save_location) != *options.out) {
      io.err << "tamberlo-cli: the folder name " << *options.out
             << " holds characters the album folders cannot be named with (GBK)\n";
      return std::nullopt;
    }
  } else {
    // From a temporary: GCC 12 warns wrongly (-Wrestrict) about assigning the literal itself.
    inputs.save_location = Text(kCurrentFolder);
  }
  *exit_status = kExitSuccess;
  return inputs;
}

std::shared_ptr<Run> make_run(const CliOptions& options, CommandIo& io, std::ostream* log,
                              std::ostream* messages) {
  std::unique_ptr<ProgressLine> progress;
  if (io.progress_on_err) {
    progress = std::make_unique<ProgressLine>(io.err, kProgressBarCells, io.terminal_columns);
  }
  auto run =
      std::make_shared<Run>(TerminalOutputSetup{log, messages, progress.get()}, options.proxy);
  run->progress = std::move(progress);
  take_browser_cookies(options);
  if (io.on_interrupt) {
    io.on_interrupt([stopping = std::weak_ptr<Run>(run)] {
      if (const auto alive = stopping.lock()) {
        alive->output.stop_progress();
        alive->stopping = true;
        alive->gate.cancel();
      }
    });
  }
  return run;
}

std::optional<int> retrieve_album_list(Run& run, const CliOptions& options,
                                       const RunInputs& inputs, CommandIo& io) {
  AlbumListRequest request;
  request.owner_input = inputs.input;
  request.own_albums = options.own;
  TerminalAlbumListObserver observer(run.output);
  run.albums = retrieve_album_list(request, observer, run.http, run.pacing, &run.gate);
  if (run.albums.outcome == AlbumListOutcome::cancelled || run.gate.cancelled()) {
    return interrupted(run, io);
  }
  if (run.albums.failed()) {
    // Unreachable, an error status or an answer that is no album list: the user's input may
    // be fine, and "no albums" would be untrue.
    run.output.finish();
    // The message may name the owner as typed, control characters and all.
    io.err << "tamberlo-cli: "
           << replace_control_characters(gbk_to_utf8(run.albums.message), LineBreaks::replaced)
           << '\n';
    return kExitFailures;
  }
  run.owner_account = run.albums.owner_account;
  if (run.albums.outcome == AlbumListOutcome::bad_input) {
    run.output.message(run.albums.message);
  }
  if (run.albums.albums.empty()) {
    run.output.finish();
    io.err << "tamberlo-cli: the service lists no album for this owner\n";
  }
  return std::nullopt;
}

int interrupted(Run& run, CommandIo& io) {
  run.output.finish();
  io.err << "tamberlo-cli: interrupted\n";
  return kExitInterrupted;
}

int run_command(const CliOptions& options, CommandIo& io) {
  switch (options.command) {
    case Command::download:
      return run_download(options, io);
    case Command::verify:
      return run_verify(options, io);
    case Command::albums:
      break;
  }
  return run_albums(options, io);
}

}  // namespace tamberlo::cli
