#pragma once

namespace tamberlo {

class DownloadObserver;
class HttpClient;
class Pacing;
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
  Pacing& pacing;
};

}  // namespace tamberlo
