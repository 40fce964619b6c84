// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "catalogue/album_entry.h"
#include "catalogue/service_hosts.h"
#include "http/http_request.h"
#include "text/text.h"

// The download's requests to the service and its image hosts, and which of their answers count:
// the album data (with the placeholder's alternate route) and the photos (the alternate image
// host after a 404). Shared by an album's download and the repair of a backup.
namespace tamberlo {

class Connection;
class HttpClient;
class TransferGate;

// What every request of a download goes with: the client, the gate that pauses and cancels
// it, and the connection it goes over (null: one of the client's pool).
struct RequestRoute {
  HttpClient& http;
  TransferGate& gate;
  std::shared_ptr<Connection> connection;
};

struct Answer {
  Bytes body;
  int status = 0;
  TransferError error = TransferError::none;
};

enum class AnswerKind { page, picture };

// Every download request carries the browser cookie text (to the service's own hosts only); the
// client merges the answer's cookies into the text as it stands then, for the next request. A
// successful answer's body goes to the sink when there is one.
Answer fetch_answer(const Text& url, AnswerKind kind, const RequestRoute& route,
                    BodySink* sink = nullptr);

// The album's data document as GBK text. Empty when this attempt failed: no answer, an error
// page (no album data), or the placeholder the service sends for the data of some albums when
// the download form of the remote call names no other address.
Text fetch_album_data(const ServiceHosts& hosts, const AlbumEntry& album,
                      const RequestRoute& route);

// The answer to a photo request and the address that gave it.
struct SourcedAnswer {
  Answer answer;
  Text source;
};
// The photo of this path on the service: the primary image host, the alternate one after a 404.
// Its body goes to the sink as it arrives.
SourcedAnswer fetch_photo_answer(const ServiceHosts& hosts, const Text& photo_path,
                                 const RequestRoute& route, BodySink& sink);

}  // namespace tamberlo
