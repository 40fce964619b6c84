// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "download/photo_file.h"
#include "http/http_request.h"
#include "text/text.h"

// The download's requests to the service and its image hosts, and what makes an answer a
// photo: shared by an album's download and the repair of a backup, which fetch photos alike.
namespace tamberlo {

class HttpClient;
class Connection;
class TransferGate;

// The pause after every photo request, and the one before a photo is asked for again (times
// the attempts so far): how the image hosts have always been asked.
inline constexpr std::chrono::milliseconds kPhotoWait{100};
inline constexpr std::chrono::milliseconds kPhotoRetryWait{500};

// What every request of a download goes with: the client, the gate that pauses and cancels
// it, and the connection it goes over (null: one of the client's pool).
struct RequestRoute {
  HttpClient& http;
  TransferGate& gate;
  std::shared_ptr<Connection> connection;
};

inline bool success_status(int status) { return status >= 200 && status < 300; }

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

struct PhotoAnswer {
  std::optional<IncomingPhoto> photo;  // when ok: its bytes, in their temporary file
  Text source;                         // the address that gave the answer
  bool ok = false;
  Text reason;  // GBK, when not ok
};

// The photo of this path on the service: the primary image host, the alternate one after a
// 404. Its body goes to a temporary file in the folder as it arrives, never whole into memory.
PhotoAnswer fetch_photo(const Text& path, const std::filesystem::path& folder,
                        const RequestRoute& route);
// The photo at this address alone (one the backup recorded it came from).
PhotoAnswer fetch_photo_at(const Text& address, const std::filesystem::path& folder,
                           const RequestRoute& route);

}  // namespace tamberlo
