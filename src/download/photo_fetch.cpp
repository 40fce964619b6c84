// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_fetch.h"

#include <utility>

#include "catalogue/album_protocol.h"
#include "download/download_log.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/transfer_gate.h"

namespace tamberlo {
namespace {

constexpr int kAlternateHostStatus = 404;

// A status of 200 does not make the body a photo: an error page, or an answer without a length
// that broke off half-way, must not be saved as one.
PhotoAnswer judged(IncomingPhoto incoming, Text source, const Answer& answer) {
  PhotoAnswer photo;
  photo.source = std::move(source);
  const int status = answer.status;
  if (incoming.write_failed()) {
    // The folder could not take the photo: told, with the system's reason, when it is placed.
    photo.ok = true;
  } else if (status == 0 && answer.error == TransferError::refused_body) {
    // Refused for its leading bytes, however long the rest would have been.
    photo.reason = download_log::not_a_picture();
  } else if (status == 0) {
    photo.reason = download_log::no_answer(failure_text(answer.error));
  } else if (!success_status(status)) {
    photo.reason = download_log::status_reason(status);
  } else if (incoming.size() == 0) {
    photo.reason = download_log::empty_answer();
  } else {
    switch (incoming.body()) {
      case PhotoBody::picture:
        photo.ok = true;
        break;
      case PhotoBody::not_picture:
        photo.reason = download_log::not_a_picture();
        break;
      case PhotoBody::incomplete:
        photo.reason = download_log::incomplete_picture();
        break;
    }
  }
  if (photo.ok) photo.photo.emplace(std::move(incoming));
  return photo;
}

}  // namespace

Answer fetch_answer(const Text& url, AnswerKind kind, const RequestRoute& route, BodySink* sink) {
  HttpRequest request = object_get(url);
  request.body_sink = sink;
  request.cookies = CookiePolicy::browser_text;
  request.gate = &route.gate;
  request.connection = route.connection;
  if (kind == AnswerKind::page) {
    shape_as_page_request(request, route.http);
  } else {
    request.cookie_scope = CookieScope::service_domains;
  }
  HttpResult result = route.http.send(std::move(request));
  return Answer{std::move(result.body), result.status, result.failure.error};
}

PhotoAnswer fetch_photo(const Text& path, const std::filesystem::path& folder,
                        const RequestRoute& route) {
  IncomingPhoto incoming(folder);
  Text source = photo_address(path);
  Answer answer = fetch_answer(source, AnswerKind::picture, route, &incoming);
  if (answer.status == kAlternateHostStatus && !route.gate.cancelled()) {
    source = alternate_photo_address(path);
    answer = fetch_answer(source, AnswerKind::picture, route, &incoming);
  }
  return judged(std::move(incoming), std::move(source), answer);
}

PhotoAnswer fetch_photo_at(const Text& address, const std::filesystem::path& folder,
                           const RequestRoute& route) {
  IncomingPhoto incoming(folder);
  const Answer answer = fetch_answer(address, AnswerKind::picture, route, &incoming);
  return judged(std::move(incoming), address, answer);
}

}  // namespace tamberlo
