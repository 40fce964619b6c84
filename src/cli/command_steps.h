// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/album_list_retrieval.h"
#include "catalogue/pacing.h"
#include "catalogue/service_hosts.h"
#include "cli/commands.h"
#include "cli/progress_line.h"
#include "cli/terminal_output.h"
#include "download/download_plan.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "http/transfer_gate.h"
#include "text/outcome.h"

// What both commands do before and around the engines.
namespace tamberlo::cli {

// What the runs of one command share: the cookies (the cookie file's, and those the service
// sets, kept from one owner to the next) and the hosts the service is asked at.
struct CommandSession {
  CookieStore cookies;
  ServiceHosts hosts;
};

// The objects one run wires together; they live until the command returns.
struct Run {
  Run(TerminalOutputSetup setup, const std::optional<std::string>& proxy, CommandSession& session)
      : output(setup), hosts(session.hosts), http(session.cookies) {
    admit_service_hosts(http, hosts);
    if (proxy) http.set_proxy(*proxy);
  }
  std::unique_ptr<ProgressLine> progress;
  TerminalOutput output;
  std::string owner_account;  // GBK: the owner the downloads save under
  ServiceHosts hosts;
  HttpClient http;            // every request of the run, through --proxy if given
  TransferGate gate;                  // Ctrl+C cancels it: every pause and request ends at once
  std::atomic<bool> stopping{false};  // raised with the gate, for work between requests
  GatePacing pacing{gate};
  AlbumListResult albums;
};

// A step of a command. A failure ends the run: what the step had to say went to io.err already,
// and its kind is the exit status the command ends with.
template <typename T>
using Step = Outcome<T, int>;
inline Failure<int> run_ends(int exit_status) { return failure(exit_status); }

struct RunInputs {
  std::string input;          // GBK
  std::string save_location;  // GBK
};

// The cookie file, if given, into the command's cookie store; a failure: it could not be loaded
// (said on io.err), the run ends with status 2.
Step<void> load_cookie_file(const CliOptions& options, CookieStore& cookies, CommandIo& io);
// The browser cookie text every download request carries: --cookie, or the cookie file's.
void take_browser_cookies(const CliOptions& options, CommandSession& session);

// The cookie file goes into force, the address and the save location are checked
// and turned into GBK.
Step<RunInputs> prepare_run(const CliOptions& options, CommandSession& session, CommandIo& io);

// The output and its companions; Ctrl+C from now on stops the waits and the requests. Shared,
// so that an interruption arriving while the command ends finds the run either whole or gone.
std::shared_ptr<Run> make_run(const CliOptions& options, CommandSession& session, CommandIo& io,
                              std::ostream* log, std::ostream* messages);

// The album list retrieval. Done: the owner's albums are in run.albums (possibly none, which
// is pointed out on io.err). A failure: no album list could be had (said on io.err), or Ctrl+C.
Step<void> retrieve_album_list(Run& run, const CliOptions& options, const RunInputs& inputs,
                               CommandIo& io);

// Tells the user the run was interrupted, and gives the exit status for it.
int interrupted(Run& run, CommandIo& io);

int run_albums(const CliOptions& options, CommandSession& session, CommandIo& io);
// Every owner given, one after another (cli/many_owners.cpp); a single owner by download_owner.
int run_download(const CliOptions& options, CommandSession& session, CommandIo& io);
// One owner's backup, options.address; the batch's report, when it ran, goes to *report.
int download_owner(const CliOptions& options, CommandSession& session, CommandIo& io,
                   DownloadReport* report);
int run_verify(const CliOptions& options, CommandSession& session, CommandIo& io);

}  // namespace tamberlo::cli
