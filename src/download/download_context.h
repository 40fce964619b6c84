// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>

#include "catalogue/download_requests.h"
#include "catalogue/service_hosts.h"

namespace tamberlo {

class AlbumKeeper;
class DownloadObserver;
class HttpClient;
class Connection;
class Pacing;
class PartFiles;
class TransferGate;

// What a download batch works with besides its plan. The front end owns all of it and keeps it
// alive until the batch has returned.
struct DownloadContext {
  DownloadObserver& observer;
  // Sends every request; its cookie store's browser cookie text goes with each of them and
  // takes every answer's cookies.
  HttpClient& http;
  // Paused and resumed by the user, cancelled when the front end stops.
  TransferGate& gate;
  // Every pause between requests; called from each album's worker when albums run at once.
  Pacing& pacing;
  // The connection the album's requests go over, one after another; the batch gives each of
  // its album workers its own. Null: a connection of the process's pool for each request.
  std::shared_ptr<Connection> connection = {};
  // Set by the batch: once an album finds the disk full, every album stops and no other
  // starts, since every photo fetched after that would be lost all the same.
  std::atomic<bool>* disk_full = nullptr;
  // Told of each album whose photos were all gone through (album.json); null: nothing kept.
  AlbumKeeper* keeper = nullptr;
  // Where the service is asked.
  ServiceHosts hosts = {};
  // The temporary files of the photos being written, so that the clean-up of leftovers in an
  // album folder never takes one; null: the batch keeps its own (download_album needs one).
  PartFiles* part_files = nullptr;

  // The way every request of the album goes: this client, gate and connection.
  RequestRoute route() const { return {http, gate, connection}; }
};

}  // namespace tamberlo
