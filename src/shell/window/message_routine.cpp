// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/message_routine.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <memory>

namespace tamberlo {
namespace {

// Sends every message through a replaceable handler whose default shows a non-blocking QMessageBox
// and reports the answer later through a callback. Each box is tracked by QPointer in open_boxes_,
// and questions are also tracked in open_questions_, so that withdraw_questions() and close_all()
// can finish them. Once close_all() sets closed_, nothing new is shown and late answers are
// dropped.
QMessageBox::Icon icon_of(MessageKind kind) {
  if (kind == MessageKind::warning) return QMessageBox::Warning;
  if (kind == MessageKind::question) return QMessageBox::Question;
  return QMessageBox::Information;
}

}  // namespace

MessageRoutine::MessageRoutine() {
  // The default handler shows a real box; set_handler() swaps it so a test can answer without one.
  handler_ = [this](const Message& message, std::function<void(bool)> answered) {
    show_box(message, std::move(answered));
  };
}

MessageRoutine::~MessageRoutine() { close_all(); }

void MessageRoutine::set_handler(Handler handler) { handler_ = std::move(handler); }

void MessageRoutine::show(const QString& text, bool holds_window, std::function<void()> answered,
                          MessageKind kind) {
  if (closed_) return;
  // An OK box's answer carries no choice, so the bool is ignored; only closed_ can suppress the
  // callback.
  handler_(Message{text, kind, holds_window, {}}, [this, answered = std::move(answered)](bool) {
    if (answered && !closed_) answered();
  });
}

void MessageRoutine::show_with_offer(const QString& text, MessageKind kind, const QString& offer,
                                     std::function<void()> taken) {
  if (closed_) return;
  handler_(Message{text, kind, true, offer}, [this, taken = std::move(taken)](bool pressed) {
    // A press of OK or closing the box gives false, so taken runs only for the offer button.
    if (pressed && !closed_) taken();
  });
}

void MessageRoutine::ask(const QString& text, std::function<void(bool yes)> answered) {
  if (closed_) return;
  handler_(Message{text, MessageKind::question, true, {}},
           [this, answered = std::move(answered)](bool yes) {
             if (!closed_) answered(yes);
           });
}

void MessageRoutine::withdraw_questions() {
  // A copy is walked and the member cleared first, so each done(No) reaches ask's callback as
  // false without the list being changed mid-loop.
  const auto questions = open_questions_;
  open_questions_.clear();
  for (const auto& box : questions) {
    if (box) box->done(QMessageBox::No);
  }
}

void MessageRoutine::close_all() {
  // closed_ is set before done(Ok), so the wrappers in show and ask drop every answer this loop
  // produces.
  closed_ = true;
  open_questions_.clear();
  const auto boxes = open_boxes_;
  open_boxes_.clear();
  for (const auto& box : boxes) {
    if (box) box->done(QMessageBox::Ok);
  }
}

void MessageRoutine::show_box(const Message& message, std::function<void(bool)> answered) {
  // No owner window, so the box stands on its own; a box that answers the user's action
  // holds the whole program until answered, the end of background work leaves the window usable.
  const bool question = message.kind == MessageKind::question;
  auto* box = new QMessageBox(icon_of(message.kind), QString::fromUtf8("信息："), message.text,
                              question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  if (question) box->setDefaultButton(QMessageBox::No);
  QPushButton* offer =
      message.offer.isEmpty() ? nullptr : box->addButton(message.offer, QMessageBox::ActionRole);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(message.holds_window ? Qt::ApplicationModal : Qt::NonModal);
  QObject::connect(box, &QDialog::finished, box,
                   [box, offer, answered = std::move(answered)](int result) {
                     if (offer != nullptr) {
                       answered(box->clickedButton() == offer);
                     } else {
                       // OK yields true and Yes yields true; only No, also the default button,
                       // yields false.
                       answered(result != QMessageBox::No);
                     }
                   });
  open_boxes_.append(QPointer<QMessageBox>(box));
  if (question) open_questions_.append(QPointer<QMessageBox>(box));
  // Without an owner the window manager would put the box anywhere; the user looks at the window.
  if (centre_on_ && centre_on_->isVisible()) {
    box->adjustSize();
    // A 300×120 box has rect centre (150,60); with the window's frame centre at (600,400) its
    // corner moves to (450,340).
    box->move(centre_on_->frameGeometry().center() - box->rect().center());
  }
  box->show();
}

}  // namespace tamberlo
