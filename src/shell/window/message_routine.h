// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

// Every message box of the program ("信息：") goes through one routine, so a test can read and
// answer them without a person at the screen. Showing never waits: what follows the answer runs
// when it comes.
namespace tamberlo {

// The icon a box carries: news of success, news of a failure, or a question to answer.
enum class MessageKind { information, warning, question };

struct Message {
  QString text;
  MessageKind kind = MessageKind::information;
  // True for messages that answer the user's own action (the program waits for the answer),
  // false for the end of work running meanwhile, during which the window stays usable.
  bool holds_window = true;
  // The caption of a button beside OK that does something for the user (open the folder of a
  // file named in the text); empty for none. The answer is true when it was pressed.
  QString offer;
};

class MessageRoutine final {
 public:
  // Shows the message and calls `answered` once the box has been closed: true for OK or yes,
  // false for no.
  using Handler = std::function<void(const Message& message, std::function<void(bool)> answered)>;

  MessageRoutine();
  ~MessageRoutine();

  void set_handler(Handler handler);
  // Boxes open over the middle of this window (they have no owner window of their own).
  void centre_on(QWidget* window) { centre_on_ = window; }

  // Window thread. An OK-only box; `answered` may be empty and is not called for a box closed
  // by close_all().
  void show(const QString& text, bool holds_window, std::function<void()> answered = {},
            MessageKind kind = MessageKind::information);
  // A box that answers the user's action with OK and a button captioned `offer`, which calls
  // `taken` when pressed.
  void show_with_offer(const QString& text, MessageKind kind, const QString& offer,
                       std::function<void()> taken);
  // A yes/no question that holds the window; `answered(true)` for yes.
  void ask(const QString& text, std::function<void(bool yes)> answered);
  // Closes the questions still open as if answered no: what they asked about has passed.
  void withdraw_questions();
  // Closes every box still open (the window is closing); nothing more is shown afterwards.
  void close_all();

 private:
  void show_box(const Message& message, std::function<void(bool)> answered);

  Handler handler_;
  bool closed_ = false;
  QPointer<QWidget> centre_on_;
  QList<QPointer<QMessageBox>> open_boxes_;
  QList<QPointer<QMessageBox>> open_questions_;
};

}  // namespace tamberlo
