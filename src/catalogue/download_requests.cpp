// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/download_requests.h"

#include <utility>

#include "catalogue/album_protocol.h"
#include "http/http_client.h"
#include "http/request_forms.h"
#include "http/transfer_gate.h"
#include "text/encoding.h"

namespace tamberlo {
namespace {

// An error page is no album data, so only a successful answer counts.
Text fetch_album_text(const Text& url, const RequestRoute& route) {
  Answer answer = fetch_answer(url, AnswerKind::page, route);
  if (!is_success(answer.status)) return {};
  return utf8_to_gbk(answer.body);
}

}  // namespace

Answer fetch_answer(const Text& url, AnswerKind kind, const RequestRoute& route, BodySink* sink) {
  HttpRequest request = object_get(url, service_header_defaults());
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

// The service sends a GIF in place of the data of some albums; the remote call then names
// where the data really is.
Text fetch_album_data(const ServiceHosts& hosts, const AlbumEntry& album,
                      const RequestRoute& route) {
  Text data = fetch_album_text(album_data_document_address(album.data_address), route);
  if (data != kPlaceholderAnswer) return data;
  if (route.gate.cancelled()) return {};
  const Text call_answer = fetch_album_text(album_data_call_download(hosts, album.id), route);
  const Text address = data_address_from_download_answer(call_answer);
  // Without an address there is nothing to ask for: the attempt has failed.
  if (address.empty() || route.gate.cancelled()) return {};
  return fetch_album_text(album_data_document_address(address), route);
}

SourcedAnswer fetch_photo_answer(const ServiceHosts& hosts, const Text& photo_path,
                                 const RequestRoute& route, BodySink& sink) {
  SourcedAnswer fetched{{}, photo_address(hosts, photo_path)};
  fetched.answer = fetch_answer(fetched.source, AnswerKind::picture, route, &sink);
  if (fetched.answer.status == kAskAlternateHostStatus && !route.gate.cancelled()) {
    fetched.source = alternate_photo_address(hosts, photo_path);
    fetched.answer = fetch_answer(fetched.source, AnswerKind::picture, route, &sink);
  }
  return fetched;
}

}  // namespace tamberlo
