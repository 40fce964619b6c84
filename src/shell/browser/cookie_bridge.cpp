// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/browser/cookie_bridge.h"

#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <chrono>

#include "http/cookie_store.h"

namespace tamberlo {
namespace {

// The store holds the domain without its leading dot, so the same text is the host of the origin
// address and, with a dot added, the browser cookie's domain.
QString origin_host(const Cookie& cookie) { return QString::fromStdString(cookie.domain); }

}  // namespace

QNetworkCookie to_network_cookie(const Cookie& cookie) {
  QNetworkCookie result(QByteArray::fromStdString(cookie.name),
                        QByteArray::fromStdString(cookie.value));
  // A host-only cookie carries no domain: the origin the browser is given decides it.
  if (!cookie.host_only) result.setDomain(QStringLiteral(".") + origin_host(cookie));
  // An empty path becomes "/" here and in from_network_cookie.
  result.setPath(QString::fromStdString(cookie.path.empty() ? std::string("/") : cookie.path));
  // With no expiry the network cookie gets no expiration date and stays a session cookie.
  if (cookie.expires) {
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(cookie.expires->time_since_epoch());
    result.setExpirationDate(QDateTime::fromMSecsSinceEpoch(since_epoch.count(), Qt::UTC));
  }
  result.setSecure(cookie.secure);
  result.setHttpOnly(cookie.http_only);
  return result;
}

Cookie from_network_cookie(const QNetworkCookie& cookie) {
  Cookie result;
  result.name = cookie.name().toStdString();
  result.value = cookie.value().toStdString();
  // A leading dot marks a domain cookie: ".a.test" gives host_only false and domain "a.test",
  // while "a.test" gives host_only true and the same domain.
  QString domain = cookie.domain().toLower();
  result.host_only = !domain.startsWith(QLatin1Char('.'));
  if (!result.host_only) domain.remove(0, 1);
  result.domain = domain.toStdString();
  result.path = cookie.path().isEmpty() ? std::string("/") : cookie.path().toStdString();
  // An invalid date is a session cookie, so expires stays empty.
  if (cookie.expirationDate().isValid()) {
    result.expires = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(cookie.expirationDate().toMSecsSinceEpoch()));
  }
  result.secure = cookie.isSecure();
  result.http_only = cookie.isHttpOnly();
  return result;
}

CookieBridge::CookieBridge(QWebEngineCookieStore& browser_store, CookieStore& cookies)
    : browser_store_(browser_store), cookies_(cookies) {
  connect(&browser_store_, &QWebEngineCookieStore::cookieAdded, this, &CookieBridge::browser_added);
  connect(&browser_store_, &QWebEngineCookieStore::cookieRemoved, this,
          &CookieBridge::browser_removed);
  // The store calls back on whatever thread changed it (a worker's request, usually); the browser
  // may only be touched on the window thread, so every change is posted there in order.
  QPointer<CookieBridge> self(this);
  // The listener copies the cookie into the lambda, because the call runs later on the window
  // thread.
  listener_id_ = cookies_.add_listener([self](const Cookie& cookie, bool removed) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, cookie, removed] {
          // The QPointer is null once the bridge is destroyed, so a change posted before that is
          // dropped.
          if (self) self->push_to_browser(cookie, removed);
        },
        Qt::QueuedConnection);
  });
  // The store's cookies go to the browser first; loadAllCookies then makes the browser report its
  // own cookies through cookieAdded.
  for (const Cookie& cookie : cookies_.all()) push_to_browser(cookie, false);
  browser_store_.loadAllCookies();
}

// Removing the listener ends new posts; posts already queued are dropped by the QPointer check.
CookieBridge::~CookieBridge() { cookies_.remove_listener(listener_id_); }

// Only name, value, domain and path form the key; host_only, expiry and the flags are left out.
QString CookieBridge::echo_key(const Cookie& cookie) {
  return QString::fromStdString(cookie.name + '\n' + cookie.value + '\n' + cookie.domain + '\n' +
                                cookie.path);
}

void CookieBridge::push_to_browser(const Cookie& cookie, bool removed) {
  const QNetworkCookie network_cookie = to_network_cookie(cookie);
  const QUrl origin(QStringLiteral("http://") + origin_host(cookie) +
                    QString::fromStdString(cookie.path.empty() ? std::string("/") : cookie.path));
  if (removed) {
    browser_store_.deleteCookie(network_cookie, origin);
    return;
  }
  // The key is recorded before setCookie, so the cookieAdded that setCookie causes finds it. A
  // removal records no key.
  expected_echoes_.insert(echo_key(cookie));
  browser_store_.setCookie(network_cookie, origin);
}

void CookieBridge::browser_added(const QNetworkCookie& cookie) {
  const Cookie plain = from_network_cookie(cookie);
  // A matching echo is used up once; any other cookie the browser adds goes into the store, with
  // this bridge's listener id passed along.
  if (expected_echoes_.remove(echo_key(plain))) return;
  cookies_.set(plain, listener_id_);
}

void CookieBridge::browser_removed(const QNetworkCookie& cookie) {
  // The browser also reports the old cookie when a newer one replaces it; the store may already
  // hold that newer value, which must stay.
  const Cookie plain = from_network_cookie(cookie);
  // The value is compared too, so only the exact old cookie is removed, and only the first match.
  for (const Cookie& held : cookies_.all()) {
    if (held.name == plain.name && held.domain == plain.domain && held.path == plain.path &&
        held.value == plain.value) {
      cookies_.remove(plain.name, plain.domain, plain.path, listener_id_);
      return;
    }
  }
}

}  // namespace tamberlo
