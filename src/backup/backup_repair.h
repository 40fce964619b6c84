// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "catalogue/service_hosts.h"
#include "text/text.h"

// The repair of a backup after its check: every photo the check found missing, changed or
// damaged is fetched again from the address its bytes were recorded to come from, paced as a
// download asks the image hosts, and put back under its own name through a temporary file, but
// only when the service gives the very bytes recorded. What stood under the name is moved into
// the album folder's ".damaged" folder, never deleted. Each album is repaired under its folder's
// lock, as a download holds it.
namespace tamberlo {

struct BackupCheck;
class HttpClient;
class Pacing;
class PartFiles;
class TransferGate;

inline constexpr char kDamagedFolderName[] = ".damaged";

struct RepairContext {
  HttpClient& http;
  // Cancelled by the front end: the request in flight and every pause end at once.
  TransferGate& gate;
  Pacing& pacing;
  // Each line as it happens (GBK, without a line end), formed here for both front ends.
  std::function<void(const Text& line)> log;
  // Where the service's image hosts are.
  ServiceHosts hosts = {};
  // The temporary files of the photos being fetched are made known to it; null: to none.
  PartFiles* part_files = nullptr;
};

struct RepairReport {
  int repaired = 0;
  int not_repaired = 0;
  bool cancelled = false;
};

// How many photos of the check a repair would fetch again.
int photos_to_repair(const BackupCheck& check);

// Runs on the caller's thread (a worker in the window).
RepairReport repair_backup(const BackupCheck& check, RepairContext& context);

}  // namespace tamberlo
