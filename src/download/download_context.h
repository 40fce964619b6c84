#pragma once

namespace tamberlo {

class DownloadObserver;
class Pacing;
class SessionState;
class TransferGate;

// What a download batch works with besides its plan. The front end owns all of it and keeps it
// alive until the batch has returned.
struct DownloadContext {
  DownloadObserver& observer;
  // The browser cookie text, sent with every request and merged with every answer's cookies.
  SessionState& session;
  // Paused and resumed by the user, cancelled when the front end stops.
  TransferGate& gate;
  Pacing& pacing;
};

}  // namespace tamberlo
