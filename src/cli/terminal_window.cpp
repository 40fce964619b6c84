/*
 * TerminalWindow stands in for the program's window on a terminal: the texts, indexes and list
 * rows that the window's controls would hold are kept in memory, the log and messages go as UTF-8
 * to the streams from the setup, and the progress captions are drawn as one progress line. One
 * mutex guards all of this state, and each public method takes it, so the engines and another
 * thread calling cancel() can share the object. Once cancel() has been called, wait() returns
 * false and the progress line is no longer drawn. finish() should come after the last log text, so
 * that a held-back "\r" goes out and the line is erased.
 */
#include "cli/terminal_window.h"

#include <chrono>
#include <utility>

#include "catalogue/service_hosts.h"
#include "cli/progress_line.h"
#include "http/cookie_store.h"
#include "text/control_characters.h"
#include "text/encoding.h"

namespace tamberlo::cli {

namespace {

// Message boxes may break their text over lines the way the log does.
std::string terminal_lines(std::string_view utf8) {
  // Only the "\r" of each "\r\n" is dropped, and a lone "\r" is kept: "a\r\nb" becomes "a\nb".
  std::string lines;
  lines.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
      continue;
    }
    lines += utf8[i];
  }
  return lines;
}

}  // namespace

// Input and save location are seeded from the setup, so text() returns them before anything sets
// them; other controls read as empty until set.
TerminalWindow::TerminalWindow(TerminalWindowSetup setup) : setup_(std::move(setup)) {
  texts_.emplace(std::string(control::kInput), setup_.input);
  texts_.emplace(std::string(control::kSaveLocation), setup_.save_location);
}

TerminalWindow::~TerminalWindow() = default;

void TerminalWindow::set_text(std::string_view control, const std::string& text) {
  std::lock_guard lock(mutex_);
  texts_.insert_or_assign(std::string(control), text);
  // Only these four captions feed the progress line, so only they trigger a redraw.
  if (control == control::kProgressPercent || control == control::kPhotoInHand ||
      control == control::kAlbumInHand || control == control::kStatus) {
    redraw_progress_locked();
  }
}

std::string TerminalWindow::text(std::string_view control) {
  std::lock_guard lock(mutex_);
  const auto found = texts_.find(control);
  return found == texts_.end() ? std::string() : found->second;
}

void TerminalWindow::set_visible(std::string_view control, bool visible) {
  std::lock_guard lock(mutex_);
  visible_.insert_or_assign(std::string(control), visible);
}

void TerminalWindow::set_focus(std::string_view /*control*/) {}

// The own-albums box reads as ticked only when the setup asks for it; every other box reads as
// unticked.
bool TerminalWindow::is_ticked(std::string_view check_box) {
  // Covers are pictures for the window's list; the terminal has nowhere to show them.
  return check_box == control::kOwnAlbums && setup_.own_albums;
}

int TerminalWindow::current_index(std::string_view control) {
  std::lock_guard lock(mutex_);
  // A control whose index was never set reads as 0.
  const auto found = indexes_.find(control);
  return found == indexes_.end() ? 0 : found->second;
}

void TerminalWindow::set_current_index(std::string_view control, int index) {
  std::lock_guard lock(mutex_);
  indexes_.insert_or_assign(std::string(control), index);
}

void TerminalWindow::append_log(const std::string& text) {
  std::lock_guard lock(mutex_);
  write_log_locked(local_to_utf8(text));
}

void TerminalWindow::write_log_locked(std::string_view utf8) {
  if (setup_.log == nullptr || utf8.empty()) {
    return;
  }
  // The engines append a line's "\r\n" in one piece, but nothing promises that a piece never
  // ends between the two, so a trailing "\r" waits for the next piece.
  std::string lines;
  lines.reserve(utf8.size() + 1);
  // A "\r" held from the previous piece merges with a leading "\n" into one line end, and is
  // otherwise put back in front: "abc\r" then "\ndef" gives "abc" and then "\ndef".
  if (log_holds_cr_) {
    log_holds_cr_ = false;
    if (utf8.front() != '\n') {
      lines += '\r';
    }
  }
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      if (i + 1 == utf8.size()) {
        log_holds_cr_ = true;
        continue;
      }
      if (utf8[i + 1] == '\n') {
        continue;
      }
    }
    lines += utf8[i];
  }
  // A piece that was only a trailing "\r" has nothing to write yet, so the progress line is left
  // as it is.
  if (lines.empty()) {
    return;
  }
  // The progress line is erased first so the log text starts on a clean line, then drawn again
  // below it.
  if (setup_.progress != nullptr) {
    setup_.progress->clear();
  }
  write_locked(setup_.log, replace_control_characters(lines, LineBreaks::kept));
  redraw_progress_locked();
}

void TerminalWindow::write_locked(std::ostream* stream, std::string_view utf8) {
  if (stream == nullptr) {
    return;
  }
  *stream << utf8 << std::flush;
  if (*stream) {
    return;
  }
  // The reader has gone (a closed pipe) or the stream was never open: nothing written there
  // can be seen any more, so it is left alone for the rest of the run.
  output_lost_ = true;
  // The failed stream is dropped from the setup, so later writes to it return at once;
  // output_lost_ stays true from then on.
  if (setup_.log == stream) {
    setup_.log = nullptr;
  }
  if (setup_.messages == stream) {
    setup_.messages = nullptr;
  }
}

void TerminalWindow::set_progress_maximum(int maximum) {
  std::lock_guard lock(mutex_);
  progress_maximum_ = maximum;
  // Either progress call starts the line; before it, caption changes draw nothing.
  progress_started_ = true;
  redraw_progress_locked();
}

void TerminalWindow::set_progress_position(int position) {
  std::lock_guard lock(mutex_);
  progress_position_ = position;
  progress_started_ = true;
  redraw_progress_locked();
}

void TerminalWindow::redraw_progress_locked() {
  // Once the run is cancelled the line is no longer drawn, though the captions are still stored.
  if (setup_.progress == nullptr || !progress_started_ || cancelled_) {
    return;
  }
  const auto caption = [this](std::string_view control) {
    const auto found = texts_.find(control);
    return found == texts_.end()
               ? std::string()
               : replace_control_characters(local_to_utf8(found->second), LineBreaks::replaced);
  };
  ProgressState state;
  state.position = progress_position_;
  state.maximum = progress_maximum_;
  state.percent = caption(control::kProgressPercent);
  const std::string album = caption(control::kAlbumInHand);
  const std::string photo = caption(control::kPhotoInHand);
  // Album and photo are joined with a space only when both are present; if both are empty, the
  // status caption is shown instead.
  state.detail = album.empty() || photo.empty() ? album + photo : album + " " + photo;
  if (state.detail.empty()) {
    state.detail = caption(control::kStatus);
  }
  setup_.progress->show(state);
}

bool TerminalWindow::valid_row_locked(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < rows_.size();
}

void TerminalWindow::list_clear() {
  std::lock_guard lock(mutex_);
  rows_.clear();
  // -1 means that no row is current.
  current_row_ = -1;
}

int TerminalWindow::list_append_row() {
  std::lock_guard lock(mutex_);
  rows_.emplace_back();
  // Each new row starts with kDataAddress + 1 empty cells.
  rows_.back().cells.resize(static_cast<std::size_t>(column::kDataAddress) + 1);
  return static_cast<int>(rows_.size()) - 1;
}

int TerminalWindow::list_row_count() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}

void TerminalWindow::list_set_cell(int row, int column, const std::string& text) {
  std::lock_guard lock(mutex_);
  // A bad row or a negative column is ignored; a column past the row's end makes the row grow.
  if (!valid_row_locked(row) || column < 0) {
    return;
  }
  auto& cells = rows_[static_cast<std::size_t>(row)].cells;
  if (static_cast<std::size_t>(column) >= cells.size()) {
    cells.resize(static_cast<std::size_t>(column) + 1);
  }
  cells[static_cast<std::size_t>(column)] = text;
}

std::string TerminalWindow::list_cell(int row, int column) {
  std::lock_guard lock(mutex_);
  if (!valid_row_locked(row) || column < 0) {
    return {};
  }
  const auto& cells = rows_[static_cast<std::size_t>(row)].cells;
  return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                         : std::string();
}

void TerminalWindow::list_set_tick(int row, int tick) {
  std::lock_guard lock(mutex_);
  if (valid_row_locked(row)) {
    rows_[static_cast<std::size_t>(row)].tick = tick;
  }
}

int TerminalWindow::list_tick(int row) {
  std::lock_guard lock(mutex_);
  return valid_row_locked(row) ? rows_[static_cast<std::size_t>(row)].tick : 0;
}

int TerminalWindow::list_current_row() {
  std::lock_guard lock(mutex_);
  return current_row_;
}

void TerminalWindow::list_set_current_row(int row) {
  std::lock_guard lock(mutex_);
  // A row out of range clears the selection to -1 rather than keeping the old one.
  current_row_ = valid_row_locked(row) ? row : -1;
}

void TerminalWindow::list_set_column_width(int /*column*/, int /*width*/) {}

void TerminalWindow::list_set_cover(int /*row*/, const std::string& /*picture_bytes*/) {}

void TerminalWindow::browser_set_address(const std::string& url) {
  std::lock_guard lock(mutex_);
  browser_address_ = url;
}

std::string TerminalWindow::browser_cookie_text() {
  // Cookie text given in the setup, when it is not empty, is used before the process cookie store.
  if (!setup_.browser_cookie_text.empty()) {
    return setup_.browser_cookie_text;
  }
  // Without a browser the page it would show is the service's home page: its document cookie
  // is what a login in the browser would have left there.
  return process_cookie_store().document_cookie("http://" + service_hosts().web_host + "/");
}

void TerminalWindow::show_message(const std::string& text) {
  std::lock_guard lock(mutex_);
  // The message is recorded before the stream check, so messages() returns it even when messages
  // are dropped.
  messages_.push_back(text);
  if (setup_.messages == nullptr) {
    return;
  }
  if (setup_.progress != nullptr) {
    setup_.progress->clear();
  }
  write_locked(setup_.messages, replace_control_characters(
                                    terminal_lines(local_to_utf8(text)) + '\n', LineBreaks::kept));
  redraw_progress_locked();
}

bool TerminalWindow::wait(int milliseconds) {
  std::unique_lock lock(mutex_);
  // With 0 or a negative time there is no wait, only a check; otherwise the wait ends early as
  // soon as cancel() sets the flag.
  if (milliseconds > 0) {
    cancel_changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return cancelled_; });
  }
  return !cancelled_;
}

void TerminalWindow::process_events() {}

void TerminalWindow::cancel() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set under the lock so that the predicate of a waiter sees it; the notify after
    // the lock wakes the waiter.
    cancelled_ = true;
  }
  cancel_changed_.notify_all();
}

bool TerminalWindow::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

std::vector<ListRow> TerminalWindow::rows() const {
  std::lock_guard lock(mutex_);
  return rows_;
}

std::string TerminalWindow::browser_address() const {
  std::lock_guard lock(mutex_);
  return browser_address_;
}

std::vector<std::string> TerminalWindow::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

void TerminalWindow::finish() {
  std::lock_guard lock(mutex_);
  if (setup_.progress != nullptr) {
    setup_.progress->clear();
  }
  if (log_holds_cr_) {
    // A lone "\r" at the very end: no line end follows, so it is shown as any control character.
    write_locked(setup_.log, replace_control_characters("\r", LineBreaks::kept));
  }
  log_holds_cr_ = false;
}

bool TerminalWindow::output_lost() const {
  std::lock_guard lock(mutex_);
  return output_lost_;
}

}  // namespace tamberlo::cli
