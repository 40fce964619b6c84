// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "catalogue/album_entry.h"
#include "sample-service/sample_service.h"
#include "shell/window/main_window.h"

// What the window tests share: a window without a web engine unless a test needs one, a message
// routine that records each box and answers it at once, and the sample album service as the
// program's proxy.
namespace tamberlo::test {

MainWindow::Options window_options(bool with_browser = false);

class RecordedMessages final {
 public:
  explicit RecordedMessages(MainWindow& window);
  // Every box in the order shown, questions included.
  const QStringList& texts() const { return texts_; }
  // Whether each box held the window until answered.
  const QList<bool>& held_window() const { return held_window_; }
  const QList<MessageKind>& kinds() const { return kinds_; }
  // The captions of the buttons beside OK that offered to do something, in order.
  const QStringList& offers() const { return offers_; }
  // How questions are answered from now on (yes at first); an offer is taken on yes.
  void answer_questions(bool yes) { yes_ = yes; }
  void clear() {
    texts_.clear();
    held_window_.clear();
    kinds_.clear();
    offers_.clear();
  }

 private:
  QStringList texts_;
  QStringList offers_;
  QList<bool> held_window_;
  QList<MessageKind> kinds_;
  bool yes_ = true;
};

// The sample album service for one test: every program request and the browser go through it,
// and the process cookies start empty.
class ServiceForTest final {
 public:
  explicit ServiceForTest(sample::Fixture fixture = sample::Fixture::demo());
  ~ServiceForTest();
  sample::SampleService& operator*() { return *service_; }
  sample::SampleService* operator->() { return service_.get(); }

 private:
  std::unique_ptr<sample::SampleService> service_;
};

// A row of the album list as the service would list it (UTF-8 name).
AlbumEntry album_entry(int serial, const char* name, AlbumAccess access = AlbumAccess::granted,
                       const char* id = "", const char* listed_count = "3");

// A control by its object name, the old window's name, for tests that go through tables of names.
template <typename Control = QWidget>
Control* named(const QWidget& window, const char* name) {
  return window.findChild<Control*>(QString::fromUtf8(name));
}
// Types the address into 编辑框_号码, presses "2:获取相册" and waits for the end caption.
bool fetch_albums(MainWindow& window, const QString& address);
// The texts in the log as a person reads them (UTF-8).
std::string log_utf8(const MainWindow& window);
// Writes what the widget shows now as FILE.png into the build's screenshots folder, for people to
// look at; false when it could not be written. With `over_it`, a window open over or beside the
// widget (a message box, a dialog) is drawn where it stands.
bool save_screenshot(QWidget& widget, const char* file, QWidget* over_it = nullptr);

}  // namespace tamberlo::test
