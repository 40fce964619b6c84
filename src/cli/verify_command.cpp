// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <filesystem>
#include <thread>

#include "backup/backup_check.h"
#include "backup/backup_log.h"
#include "cli/command_steps.h"
#include "text/encoding.h"
#include "text/utf8_path.h"

namespace tamberlo::cli {

int run_verify(const CliOptions& options, CommandIo& io) {
  const std::filesystem::path folder = path_from_utf8(options.verify_folder);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    io.err << "tamberlo-cli: " << options.verify_folder << " is no folder\n";
    return kExitNoBackup;
  }
  // The photos are read on both processors: reading a warm cache, hashing is the work.
  const int workers = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  const BackupCheck check = check_backup(folder, workers);
  if (!check.is_backup) {
    io.err << "tamberlo-cli: " << local_to_utf8(backup_log::no_backup(folder)) << '\n';
    return kExitNoBackup;
  }
  for (const AlbumCheck& album : check.albums) {
    io.out << local_to_utf8(backup_log::album_check_line(album)) << '\n';
  }
  io.out << local_to_utf8(backup_log::check_total(check)) << '\n';
  io.out.flush();
  return check.whole() ? kExitSuccess : kExitFailures;
}

}  // namespace tamberlo::cli
