// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "backup/backup_check.h"
#include "backup/backup_log.h"
#include "backup/backup_repair.h"
#include "backup/check_json.h"
#include "catalogue/pacing.h"
#include "cli/command_steps.h"
#include "http/cookie_store.h"
#include "http/http_client.h"
#include "http/transfer_gate.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo::cli {
namespace {

// What Ctrl+C stops: the photos being read (between their pieces) and the repair's requests
// and pauses. Shared, so that an interruption arriving as the command ends finds it whole.
struct VerifyStop {
  std::atomic<bool> requested{false};
  TransferGate gate;
  void stop() {
    requested = true;
    gate.cancel();
  }
};

int exit_status_of(CheckVerdict verdict) {
  switch (verdict) {
    case CheckVerdict::whole:
      return kExitSuccess;
    case CheckVerdict::damaged:
      return kExitFailures;
    case CheckVerdict::no_backup:
      return kExitNoBackup;
    case CheckVerdict::incomplete:
      return kExitNeverSaved;
    case CheckVerdict::stopped:
      return kExitInterrupted;
  }
  return kExitFailures;
}

int told_interrupted(CommandIo& io) {
  io.out.flush();
  io.err << "tamberlo-cli: interrupted\n";
  return kExitInterrupted;
}

// Fetches again what the check found missing, changed or damaged, telling each photo as it goes.
RepairReport repair(const CliOptions& options, const BackupCheck& check, VerifyStop& stop,
                    std::ostream& lines) {
  HttpClient http{process_cookie_store()};
  if (options.proxy) http.set_proxy(*options.proxy);
  GatePacing pacing{stop.gate};
  RepairContext context{http, stop.gate, pacing, [&lines](const Text& line) {
                          lines << gbk_to_utf8(line) << '\n';
                          lines.flush();
                        }};
  return repair_backup(check, context);
}

}  // namespace

int run_verify(const CliOptions& options, CommandIo& io) {
  const std::filesystem::path folder = path_from_utf8(options.verify_folder);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    io.err << "tamberlo-cli: " << options.verify_folder << " is no folder\n";
    return kExitNoBackup;
  }
  if (options.repair) {
    if (!load_cookie_file(options, io)) return kExitBadUsage;
    take_browser_cookies(options);
  }
  const auto stop = std::make_shared<VerifyStop>();
  if (io.on_interrupt) {
    io.on_interrupt([stopping = std::weak_ptr<VerifyStop>(stop)] {
      if (const auto alive = stopping.lock()) alive->stop();
    });
  }
  if (!holds_backup(folder)) {
    io.err << "tamberlo-cli: " << gbk_to_utf8(backup_log::no_backup(folder)) << '\n';
    return kExitNoBackup;
  }
  // With --json, standard output holds the document alone.
  std::ostream& lines = options.json ? io.err : io.out;
  lines << gbk_to_utf8(backup_log::check_starting(folder)) << '\n';
  lines.flush();

  // The photos are read on both processors: reading a warm cache, hashing is the work.
  const int workers = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  BackupCheck check = check_backup(folder, workers, &stop->requested);
  if (check.stopped) return told_interrupted(io);
  if (!check.is_backup) {
    io.err << "tamberlo-cli: " << gbk_to_utf8(backup_log::no_backup(folder)) << '\n';
    return kExitNoBackup;
  }
  if (options.repair && photos_to_repair(check) > 0) {
    if (repair(options, check, *stop, lines).cancelled) return told_interrupted(io);
    check = check_backup(folder, workers, &stop->requested);
    if (check.stopped) return told_interrupted(io);
  }
  if (options.json) {
    io.out << backup_check_json(check, folder);
  } else {
    for (const Text& line : backup_log::check_lines(check)) io.out << gbk_to_utf8(line) << '\n';
  }
  io.out.flush();
  return exit_status_of(check.verdict());
}

}  // namespace tamberlo::cli
