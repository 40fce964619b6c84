#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QMessageBox;

// Every message box of the program ("信息：", OK only) goes through one routine, so a test can
// read and answer them without a person at the screen. Showing never waits: what follows the
// answer runs when it comes.
namespace tamberlo {

// A box tells good news plainly and a failure with the warning sign.
enum class MessageIcon { none, information, warning };

class MessageRoutine final {
 public:
  // Shows the text and calls `answered` once the box has been closed. `holds_window` is true for
  // messages that answer the user's own action (the program waits for the OK) and false for the
  // end of work running meanwhile, during which the window stays usable.
  using Handler = std::function<void(const QString& text, bool holds_window, MessageIcon icon,
                                     std::function<void()> answered)>;

  MessageRoutine();
  ~MessageRoutine();

  void set_handler(Handler handler);
  // Window thread. `answered` may be empty; it is not called for a box closed by close_all().
  void show(const QString& text, bool holds_window, std::function<void()> answered = {},
            MessageIcon icon = MessageIcon::none);
  // Closes every box still open (the window is closing); nothing more is shown afterwards.
  void close_all();

 private:
  void show_box(const QString& text, bool holds_window, MessageIcon icon,
                std::function<void()> answered);

  Handler handler_;
  bool closed_ = false;
  QList<QPointer<QMessageBox>> open_boxes_;
};

}  // namespace tamberlo
