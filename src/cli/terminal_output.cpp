// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_output.h"

#include "text/control_characters.h"
#include "text/encoding.h"

namespace tamberlo::cli {

namespace {

// Messages may break their text over lines the way the log does.
std::string terminal_lines(std::string_view utf8) {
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

void TerminalOutput::log(const std::string& gbk_text) {
  const std::string utf8 = gbk_to_utf8(gbk_text);
  std::lock_guard lock(mutex_);
  if (setup_.log == nullptr || utf8.empty()) {
    return;
  }
  // The engines report a line's "\r\n" in one piece, but nothing promises that a piece never
  // ends between the two, so a trailing "\r" waits for the next piece.
  std::string lines;
  lines.reserve(utf8.size() + 1);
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
  if (lines.empty()) {
    return;
  }
  if (setup_.progress != nullptr) {
    setup_.progress->clear();
  }
  write_locked(setup_.log, replace_control_characters(lines, LineBreaks::kept));
  redraw_locked();
}

void TerminalOutput::message(const std::string& gbk_text) {
  std::lock_guard lock(mutex_);
  if (setup_.messages == nullptr) {
    return;
  }
  if (setup_.progress != nullptr) {
    setup_.progress->clear();
  }
  write_locked(
      setup_.messages,
      replace_control_characters(terminal_lines(gbk_to_utf8(gbk_text)) + '\n', LineBreaks::kept));
  redraw_locked();
}

void TerminalOutput::progress(const ProgressState& state) {
  std::lock_guard lock(mutex_);
  state_ = state;
  state_.percent = replace_control_characters(state.percent, LineBreaks::replaced);
  state_.detail = replace_control_characters(state.detail, LineBreaks::replaced);
  progress_started_ = true;
  redraw_locked();
}

void TerminalOutput::stop_progress() {
  std::lock_guard lock(mutex_);
  progress_stopped_ = true;
}

void TerminalOutput::finish() {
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

bool TerminalOutput::output_lost() const {
  std::lock_guard lock(mutex_);
  return output_lost_;
}

void TerminalOutput::write_locked(std::ostream*& stream, std::string_view utf8) {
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
  std::ostream* const lost = stream;
  if (setup_.log == lost) {
    setup_.log = nullptr;
  }
  if (setup_.messages == lost) {
    setup_.messages = nullptr;
  }
}

void TerminalOutput::redraw_locked() {
  if (setup_.progress == nullptr || !progress_started_ || progress_stopped_) {
    return;
  }
  setup_.progress->show(state_);
}

}  // namespace tamberlo::cli
