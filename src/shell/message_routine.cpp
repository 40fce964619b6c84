/*
 * Routes every message box through one replaceable handler. By default the handler builds a
 * QMessageBox that does not block, and records it so close_all() can shut it. show() wraps the
 * caller's callback so that, once close_all() has set the closed flag, no new box appears and no
 * callback runs.
 */
#include "shell/message_routine.h"

#include <QMessageBox>
#include <memory>

namespace tamberlo {

MessageRoutine::MessageRoutine() {
  handler_ = [this](const QString& text, bool holds_window, MessageIcon icon,
                    std::function<void()> answered) {
    show_box(text, holds_window, icon, std::move(answered));
  };
}

MessageRoutine::~MessageRoutine() { close_all(); }

void MessageRoutine::set_handler(Handler handler) { handler_ = std::move(handler); }

void MessageRoutine::show(const QString& text, bool holds_window, std::function<void()> answered,
                          MessageIcon icon) {
  if (closed_) return;
  // The flag is checked again when the answer comes. A box closed by close_all() finishes after
  // closed_ is set, so its callback is skipped.
  handler_(text, holds_window, icon, [this, answered = std::move(answered)] {
    if (answered && !closed_) answered();
  });
}

void MessageRoutine::close_all() {
  closed_ = true;
  // The loop runs over a snapshot, because finishing a box runs its handlers while the list is
  // being emptied.
  const auto boxes = open_boxes_;
  open_boxes_.clear();
  for (const auto& box : boxes) {
    if (box) box->done(QMessageBox::Ok);
  }
}

void MessageRoutine::show_box(const QString& text, bool holds_window, MessageIcon icon,
                              std::function<void()> answered) {
  // No owner window, like the boxes of the old program; a box that answers the user's action
  // holds the whole program until answered, the end of background work leaves the window usable.
  const QMessageBox::Icon sign = icon == MessageIcon::warning       ? QMessageBox::Warning
                                 : icon == MessageIcon::information ? QMessageBox::Information
                                                                    : QMessageBox::NoIcon;
  auto* box = new QMessageBox(sign, QString::fromUtf8("信息："), text, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(holds_window ? Qt::ApplicationModal : Qt::NonModal);
  QObject::connect(box, &QDialog::finished, box,
                   [answered = std::move(answered)](int) { answered(); });
  open_boxes_.append(QPointer<QMessageBox>(box));
  box->show();
}

}  // namespace tamberlo
