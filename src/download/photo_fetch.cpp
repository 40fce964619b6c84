// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_fetch.h"

#include <utility>

#include "download/download_log.h"

namespace tamberlo {
namespace {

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
  } else if (!is_success(status)) {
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

PhotoAnswer fetch_photo(const ServiceHosts& hosts, const Text& path, const PhotoTarget& target,
                        const RequestRoute& route) {
  IncomingPhoto incoming(target.folder, target.parts);
  SourcedAnswer fetched = fetch_photo_answer(hosts, path, route, incoming);
  return judged(std::move(incoming), std::move(fetched.source), fetched.answer);
}

PhotoAnswer fetch_photo_at(const Text& address, const PhotoTarget& target,
                           const RequestRoute& route) {
  IncomingPhoto incoming(target.folder, target.parts);
  const Answer answer = fetch_answer(address, AnswerKind::picture, route, &incoming);
  return judged(std::move(incoming), address, answer);
}

}  // namespace tamberlo
