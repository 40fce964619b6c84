// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/demo_service.h"

#include <QNetworkProxy>
#include <QUrl>

#include "http/http_client.h"
#include "sample-service/sample_service.h"

namespace tamberlo {

// The service is started and handed back as an owned object, so the caller decides how long it
// serves; an exception from start() passes straight through to the caller.
std::unique_ptr<sample::SampleService> start_demo_service() {
  auto service = std::make_unique<sample::SampleService>();
  service->start(0);
  return service;
}

// The client always takes the address as given, even an empty one; the Qt-wide proxy, which the
// embedded browser uses, is set apart from it below.
void use_proxy(HttpClient& http, const QString& proxy_url) {
  http.set_proxy(proxy_url.toStdString());
  // Setting NoProxy explicitly drops a proxy an earlier call set, so the browser connects directly
  // as the client then does.
  if (proxy_url.isEmpty()) {
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    return;
  }
  const QUrl address = QUrl::fromUserInput(proxy_url);
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, address.host(),
                                                   static_cast<quint16>(address.port(8080)),
                                                   address.userName(), address.password()));
}

}  // namespace tamberlo
