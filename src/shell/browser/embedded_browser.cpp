// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/browser/embedded_browser.h"

#include <QResizeEvent>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "shell/browser/cookie_bridge.h"

namespace tamberlo {

EmbeddedBrowser::EmbeddedBrowser(QWidget* parent, bool with_engine, CookieStore& cookies)
    : QWidget(parent) {
  // Without an engine, profile, bridge, page and view stay null; each method below checks view_ or
  // page_ first.
  if (!with_engine) return;
  // A profile of its own, kept in memory only: the program saves nothing between runs.
  profile_ = std::make_unique<QWebEngineProfile>();
  // The bridge is made before the page exists, so the store's cookies are handed to the browser
  // before anything loads.
  cookie_bridge_ = std::make_unique<CookieBridge>(*profile_->cookieStore(), cookies);
  page_ = std::make_unique<QWebEnginePage>(profile_.get());
  view_ = std::make_unique<QWebEngineView>(this);
  view_->setPage(page_.get());
  view_->setGeometry(rect());
  // The view's urlChanged is forwarded as this widget's navigated signal.
  connect(view_.get(), &QWebEngineView::urlChanged, this, &EmbeddedBrowser::navigated);
}

EmbeddedBrowser::~EmbeddedBrowser() = default;

void EmbeddedBrowser::set_address(const QString& address) {
  // The address is remembered even without an engine, which is what window tests read back.
  last_address_ = address;
  if (!view_) return;
  // fromUserInput accepts an address typed without a scheme.
  const QUrl url =
      address.isEmpty() ? QUrl(QStringLiteral("about:blank")) : QUrl::fromUserInput(address);
  view_->load(url);
}

void EmbeddedBrowser::read_document_cookies(std::function<void(const QString& cookies)> done) {
  if (!page_) {
    // Without a page, done runs at once with an empty string.
    done(QString());
    return;
  }
  // The program's own world: page scripts cannot shadow document.cookie there.
  page_->runJavaScript(
      QStringLiteral("document.cookie"), QWebEngineScript::ApplicationWorld,
      [done = std::move(done)](const QVariant& result) {
        // A result that is not a string gives an empty string.
        done(result.typeId() == QMetaType::QString ? result.toString() : QString());
      });
}

void EmbeddedBrowser::go_back() {
  if (view_) view_->back();
}

bool EmbeddedBrowser::can_go_back() const { return view_ && view_->history()->canGoBack(); }

void EmbeddedBrowser::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the view filling the whole widget after each resize.
  if (view_) view_->setGeometry(rect());
}

}  // namespace tamberlo
