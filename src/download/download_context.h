#pragma once

#include <memory>

namespace tamberlo {

class DownloadObserver;
class Pacing;
class RequestObject;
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
  // Every pause between requests; called from each album's worker when albums run at once.
  Pacing& pacing;
  // The connection the album's requests go over, one after another; the batch gives each of
  // its album workers its own. Null: a connection of the process's pool for each request.
  std::shared_ptr<RequestObject> connection = {};
};

}  // namespace tamberlo
