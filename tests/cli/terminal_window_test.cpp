#include "cli/terminal_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ostream>
#include <sstream>
#include <thread>

#include "cli/progress_line.h"
#include "http/cookie_store.h"
#include "text/encoding.h"

namespace tamberlo::cli {
namespace {

// Converts a UTF-8 literal with utf8_to_local, so inputs reach the window in the encoding the
// engine hands it, while expectations stay UTF-8 where the window prints.
std::string gbk(std::string_view utf8) { return utf8_to_local(utf8); }

// One run of append_log calls: the pieces are fed in order, and printed is everything the log
// stream should hold after finish().
struct LogCase {
  const char* name;
  std::vector<std::string> pieces;  // UTF-8, appended one after the other
  std::string printed;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class TerminalLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(TerminalLogTest, PrintsTheLogAsUtf8WithTerminalLineEnds) {
  std::ostringstream log;
  TerminalWindowSetup setup;
  setup.log = &log;
  TerminalWindow window(setup);
  for (const std::string& piece : GetParam().pieces) {
    window.append_log(gbk(piece));
  }
  // finish() comes before the check so the expected text can include how a trailing \r is printed
  // once nothing more can follow it, as in CarriageReturnAtTheVeryEnd.
  window.finish();
  EXPECT_EQ(log.str(), GetParam().printed);
}

// Each \r\n becomes \n, even when split between two pieces. Any other \r, and ESC, BEL and DEL,
// each become one ?, while tab and a bare \n pass through. In TerminalSequencesInAnAlbumName the
// printable bytes of the sequences stay but no sequence reaches the terminal whole. The lambda
// names each instantiation after LogCase::name.
INSTANTIATE_TEST_SUITE_P(
    Pieces, TerminalLogTest,
    ::testing::Values(LogCase{"StageLine",
                              {"正努力获取相册列表，耐心等待哈！\r\n\r\n"},
                              "正努力获取相册列表，耐心等待哈！\n\n"},
                      LogCase{"LineEndSplitOverTwoPieces",
                              {"获取相册《春游》---有5张照片\r", "\n下一行\r\n"},
                              "获取相册《春游》---有5张照片\n下一行\n"},
                      // A lone "\r" would let the rest of a name overwrite its line.
                      LogCase{"LoneCarriageReturnReplaced", {"a\rb\r", "c"}, "a?b?c"},
                      LogCase{"CarriageReturnAtTheVeryEnd", {"done\r"}, "done?"},
                      LogCase{"EmptyLineOfAnUngrantedProbe", {"\r\n"}, "\n"},
                      LogCase{"TerminalSequencesInAnAlbumName",
                              {"准备下载相册《\x1b]0;owned\x07\x1b[2J春游\x7f》\r\n"},
                              "准备下载相册《?]0;owned??[2J春游?》\n"},
                      LogCase{"TabsAndLineEndsStay", {"a\tb\nc\r\n"}, "a\tb\nc\n"}),
    [](const auto& info) { return info.param.name; });

// Setup fields become the controls' first values. A control the setup leaves alone reads as empty
// text, an unticked box or index 0, and set_text reads back through text().
TEST(TerminalWindowTest, ReadsTheControlsTheCommandLineFilled) {
  TerminalWindowSetup setup;
  setup.input = gbk("http://photo.163.com/小明/");
  setup.save_location = gbk("下载");
  setup.own_albums = true;
  TerminalWindow window(setup);
  EXPECT_EQ(window.text(control::kInput), gbk("http://photo.163.com/小明/"));
  EXPECT_EQ(window.text(control::kSaveLocation), gbk("下载"));
  EXPECT_TRUE(window.is_ticked(control::kOwnAlbums));
  EXPECT_FALSE(window.is_ticked(control::kWithCovers));
  EXPECT_EQ(window.current_index(control::kServiceChoice), 0);

  window.set_text(control::kStatus, gbk("群相册获取中，耐心等待..."));
  EXPECT_EQ(window.text(control::kStatus), gbk("群相册获取中，耐心等待..."));
  EXPECT_EQ(window.text(control::kPendingId), "");
}

// Passing {} gives a default setup, and own_albums stays unticked unless the command line set it.
TEST(TerminalWindowTest, OwnAlbumsUntickedUnlessAsked) {
  TerminalWindow window({});
  EXPECT_FALSE(window.is_ticked(control::kOwnAlbums));
}

// The list acts as a table addressed by index: rows are numbered from 0 in append order, a write
// to a row that does not exist is dropped, and a read from one gives "" or tick 0. list_clear also
// resets the current row to -1, so numbering restarts at 0.
TEST(TerminalWindowTest, KeepsTheListAsTheRetrievalFillsIt) {
  TerminalWindow window({});
  window.list_set_cell(0, column::kName, "lost");  // no row yet: ignored
  const int first = window.list_append_row();
  const int second = window.list_append_row();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  window.list_set_cell(second, column::kName, gbk("春游"));
  window.list_set_cell(second, column::kDataAddress, "s1.ph.126.net/x.js");
  window.list_set_tick(second, 1);
  EXPECT_EQ(window.list_cell(second, column::kName), gbk("春游"));
  EXPECT_EQ(window.list_cell(first, column::kName), "");
  EXPECT_EQ(window.list_cell(5, column::kName), "");
  EXPECT_EQ(window.list_tick(second), 1);
  EXPECT_EQ(window.list_tick(first), 0);
  EXPECT_EQ(window.list_row_count(), 2);

  window.list_set_current_row(1);
  EXPECT_EQ(window.list_current_row(), 1);
  window.list_clear();
  EXPECT_EQ(window.list_row_count(), 0);
  EXPECT_EQ(window.list_current_row(), -1);
  EXPECT_EQ(window.list_append_row(), 0);
}

// show_message prints each message followed by \n and turns an embedded \r\n into \n. It also
// keeps each message, so two calls give messages().size() of 2 though three lines were printed.
TEST(TerminalWindowTest, PrintsMessagesOneLineEach) {
  std::ostringstream messages;
  TerminalWindowSetup setup;
  setup.messages = &messages;
  TerminalWindow window(setup);
  window.show_message(gbk("全部下载完毕") + "\r\n" + gbk("共保存照片3张"));
  window.show_message(gbk("你输入的格式不正确：abc"));
  EXPECT_EQ(messages.str(), "全部下载完毕\n共保存照片3张\n你输入的格式不正确：abc\n");
  EXPECT_EQ(window.messages().size(), 2u);
}

// Standard output as a pipe whose reader leaves after the first write: every later write fails.
class ReaderLeavesAfterFirstWrite final : public std::streambuf {
 public:
  // Bytes from the one write that succeeded.
  std::string received;
  // Counts every write call, failed ones included, so the test can prove none came after the
  // failure.
  int attempts = 0;

 protected:
  // Returning fewer bytes than asked from the second call on makes the ostream set badbit, which
  // is how the window sees the reader gone.
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    if (++attempts > 1) return 0;
    received.append(bytes, static_cast<std::size_t>(count));
    return count;
  }
  // Single-byte puts go through the same counter, so they count as attempts too.
  int_type overflow(int_type c) override {
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
};

// Log and messages share one stream. The first log line is written, and the second fails and sets
// output_lost(). After that neither path makes another write attempt, yet show_message still keeps
// its message.
TEST(TerminalWindowTest, AFailedWriteStopsTheLogAndTheMessagesOnThatStream) {
  ReaderLeavesAfterFirstWrite pipe;
  std::ostream out(&pipe);
  TerminalWindowSetup setup;
  setup.log = &out;
  setup.messages = &out;
  TerminalWindow window(setup);
  window.append_log(gbk("第一行\r\n"));
  EXPECT_FALSE(window.output_lost());
  window.append_log(gbk("第二行\r\n"));
  EXPECT_TRUE(window.output_lost());
  window.append_log(gbk("第三行\r\n"));
  window.show_message(gbk("全部下载完毕"));
  window.finish();
  EXPECT_EQ(pipe.received, "第一行\n");
  EXPECT_EQ(pipe.attempts, 2) << "nothing is written after the failed write";
  EXPECT_EQ(window.messages().size(), 1u) << "the message is still kept for the front end";
}

TEST(TerminalWindowTest, BrowserRemembersItsAddress) {
  TerminalWindow window({});
  window.browser_set_address("http://photo.163.com/demo/#m=1&aid=1004&p=1");
  EXPECT_EQ(window.browser_address(), "http://photo.163.com/demo/#m=1&aid=1004&p=1");
}

// Cookie text given in the setup is returned as is and wins over the process-wide store. Without
// it the window answers with the store's cookies as name=value.
TEST(TerminalWindowTest, CookieTextGivenOnTheCommandLineWins) {
  Cookie stored;
  stored.name = "stored";
  stored.value = "1";
  stored.domain = "photo.163.com";
  process_cookie_store().set(stored);

  TerminalWindowSetup setup;
  setup.browser_cookie_text = "NTES_SESS=abc; P_INFO=x";
  TerminalWindow given(setup);
  EXPECT_EQ(given.browser_cookie_text(), "NTES_SESS=abc; P_INFO=x");

  // Without one, the page the browser would show answers with what the process store holds.
  TerminalWindow from_store({});
  EXPECT_EQ(from_store.browser_cookie_text(), "stored=1");
  // The store is process-wide, so it is cleared to keep this cookie out of later tests.
  process_cookie_store().clear();
}

// wait returns true when its time runs out (0 and 1 ms here). After cancel() it returns false,
// both for a wait already blocked on another thread and for any later one. The hour-long waits
// would hang the test if cancel did not end them.
TEST(TerminalWindowTest, CancelEndsAWaitInProgressAndEveryLaterOne) {
  TerminalWindow window({});
  EXPECT_TRUE(window.wait(0));
  EXPECT_TRUE(window.wait(1));
  auto waiting = std::async(std::launch::async, [&window] { return window.wait(3'600'000); });
  window.cancel();
  EXPECT_FALSE(waiting.get());
  EXPECT_FALSE(window.wait(3'600'000));
  EXPECT_TRUE(window.cancelled());
}

// The bar stays undrawn until the engine sets a maximum. The percent and photo-count controls
// supply the text after it. At width 10, position 1 of 4 fills 10 * 1 / 4 = 2.5 cells, drawn as 2
// #. finish() hides the bar and ends the terminal output with \r and the erase-to-end-of-line
// sequence.
TEST(TerminalWindowTest, ProgressLineFollowsTheBarAndStepsAsideForTheLog) {
  std::ostringstream terminal;
  std::ostringstream log;
  ProgressLine progress(terminal, 10);
  TerminalWindowSetup setup;
  setup.log = &log;
  setup.progress = &progress;
  TerminalWindow window(setup);
  window.append_log(gbk("before\r\n"));
  EXPECT_EQ(terminal.str(), "") << "no bar before the engine starts one";

  window.set_progress_maximum(4);
  window.set_progress_position(1);
  window.set_text(control::kProgressPercent, "25%");
  window.set_text(control::kPhotoInHand, "4/1");
  EXPECT_TRUE(progress.shown());
  const std::string drawn = terminal.str();
  EXPECT_NE(drawn.rfind("[##        ] 25%  4/1"), std::string::npos) << drawn;

  window.append_log(gbk("line\r\n"));
  EXPECT_EQ(log.str(), "before\nline\n");
  window.finish();
  EXPECT_FALSE(progress.shown());
  EXPECT_EQ(terminal.str().substr(terminal.str().size() - 4), "\r\x1b[K");
}

// position and maximum feed a ProgressState; bar is the expected render at width 4.
struct BarCase {
  int position;
  int maximum;
  const char* bar;
};

void PrintTo(const BarCase& c, std::ostream* out) { *out << c.position << " of " << c.maximum; }

class ProgressRenderTest : public ::testing::TestWithParam<BarCase> {};

// At width 4, position 3 of 4 gives 3 #. A position past the maximum draws a full bar, and a zero
// maximum or a negative position draws an empty one.
TEST_P(ProgressRenderTest, FillsInProportionWithinItsWidth) {
  ProgressState state;
  state.position = GetParam().position;
  state.maximum = GetParam().maximum;
  EXPECT_EQ(ProgressLine::render(state, 4), GetParam().bar);
}

// The third argument is the terminal's column count, with 0 meaning no cut, and the last column is
// left unused. At 16 columns, 15 are usable: bar, percent and two spaces take 12, and one wide
// character brings it to 14, while the next would need 16. At 14 columns only 13 fit, so no wide
// character follows.
TEST(ProgressRenderColumnsTest, CutsTheLineToTheTerminalLeavingTheLastColumn) {
  ProgressState state;
  state.position = 1;
  state.maximum = 2;
  state.percent = "50%";
  state.detail = "下载到第[1]个相册 25/3";
  EXPECT_EQ(ProgressLine::render(state, 4, 0), "[##  ] 50%  下载到第[1]个相册 25/3");
  EXPECT_EQ(ProgressLine::render(state, 4, 16), "[##  ] 50%  下");
  EXPECT_EQ(ProgressLine::render(state, 4, 14), "[##  ] 50%  ");
}

// An album may hold more photos than its listed count, and a count of 0 gives no maximum.
INSTANTIATE_TEST_SUITE_P(Positions, ProgressRenderTest,
                         ::testing::Values(BarCase{0, 4, "[    ]"}, BarCase{3, 4, "[### ]"},
                                           BarCase{4, 4, "[####]"}, BarCase{9, 4, "[####]"},
                                           BarCase{1, 0, "[    ]"}, BarCase{-2, 4, "[    ]"}));

}  // namespace
}  // namespace tamberlo::cli
