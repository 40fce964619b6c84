// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/terminal_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <sstream>

#include "cli/progress_line.h"
#include "cli/terminal_observers.h"
#include "download/batch_progress.h"
#include "text/encoding.h"

namespace tamberlo::cli {
namespace {

// Input pieces are converted to GBK, so each test checks that the output turns GBK back into
// UTF-8.
std::string gbk(std::string_view utf8) { return utf8_to_gbk(utf8); }

struct LogCase {
  const char* name;
  std::vector<std::string> pieces;  // UTF-8, appended one after the other
  // The bytes expected on the log stream after finish().
  std::string printed;
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class TerminalLogTest : public ::testing::TestWithParam<LogCase> {};

// The three pointers are the log stream, the message stream and the progress line, null where
// unused. finish() is needed because a "\r" ending a piece is held until the next piece shows
// whether "\n" follows, as "done\r" becomes "done?" only at finish.
TEST_P(TerminalLogTest, PrintsTheLogAsUtf8WithTerminalLineEnds) {
  std::ostringstream log;
  TerminalOutput output({&log, nullptr, nullptr});
  for (const std::string& piece : GetParam().pieces) {
    output.log(gbk(piece));
  }
  output.finish();
  EXPECT_EQ(log.str(), GetParam().printed);
}

// CRLF becomes "\n" even when split across pieces. A lone "\r", ESC, BEL and DEL each become "?",
// while the printable rest of an escape sequence stays as text. Tab and bare "\n" pass through.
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

// Each message ends in one "\n", and a CRLF inside a message becomes "\n" too.
TEST(TerminalOutputTest, PrintsMessagesOneLineEach) {
  std::ostringstream messages;
  TerminalOutput output({nullptr, &messages, nullptr});
  output.message(gbk("全部下载完毕") + "\r\n" + gbk("共保存照片3张"));
  output.message(gbk("你输入的格式不正确：abc"));
  EXPECT_EQ(messages.str(), "全部下载完毕\n共保存照片3张\n你输入的格式不正确：abc\n");
}

// Standard output as a pipe whose reader leaves after the first write: every later write fails.
class ReaderLeavesAfterFirstWrite final : public std::streambuf {
 public:
  // The bytes the reader took, which come from the first write only.
  std::string received;
  // Calls to xsputn, including single bytes routed through overflow.
  int attempts = 0;

 protected:
  // Returning 0 after the first call tells the ostream that nothing was written, which it treats
  // as a failed write.
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    if (++attempts > 1) return 0;
    received.append(bytes, static_cast<std::size_t>(count));
    return count;
  }
  // Single characters go through xsputn, so they are counted and fail the same way.
  int_type overflow(int_type c) override {
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
};

// The log and the messages share one failing stream. Once the second line fails, output_lost turns
// true, and the third line, the message and finish write nothing, so attempts stays at 2 and only
// the first line, in UTF-8, arrives.
TEST(TerminalOutputTest, AFailedWriteStopsTheLogAndTheMessagesOnThatStream) {
  ReaderLeavesAfterFirstWrite pipe;
  std::ostream out(&pipe);
  TerminalOutput output({&out, &out, nullptr});
  output.log(gbk("第一行\r\n"));
  EXPECT_FALSE(output.output_lost());
  output.log(gbk("第二行\r\n"));
  EXPECT_TRUE(output.output_lost());
  output.log(gbk("第三行\r\n"));
  output.message(gbk("全部下载完毕"));
  output.finish();
  EXPECT_EQ(pipe.received, "第一行\n");
  EXPECT_EQ(pipe.attempts, 2) << "nothing is written after the failed write";
}

// A plan of albums listed with these counts, all of them open to download; a count of -1
// gives an album whose access has not been obtained.
DownloadPlan plan_of(std::initializer_list<int> counts) {
  // Serials run from 1 in list order; a negative count leaves listed_count and data_address empty,
  // giving the album without access.
  DownloadPlan plan;
  for (const int count : counts) {
    AlbumEntry album;
    album.serial = static_cast<int>(plan.albums.size()) + 1;
    album.name = gbk("春游");
    if (count >= 0) {
      album.listed_count = std::to_string(count);
      album.data_address = "s1.ph.126.net/data.js";
    }
    plan.albums.push_back(album);
  }
  return plan;
}

TEST(TerminalOutputTest, ProgressLineFollowsTheBatchAndStepsAsideForTheLog) {
  std::ostringstream terminal;
  std::ostringstream log;
  // A bar 10 cells wide, drawn to its own stream apart from the log.
  ProgressLine progress(terminal, 10);
  TerminalOutput output({&log, nullptr, &progress});
  const DownloadPlan plan = plan_of({4, 6});
  TerminalDownloadObserver observer(output, plan);
  output.log(gbk("before\r\n"));
  // Logging alone draws nothing until batch_started.
  EXPECT_EQ(terminal.str(), "") << "no bar before the engine starts one";

  observer.batch_started(2);
  observer.album_started(1, plan.albums[0]);
  observer.photo_started(1, 1);
  observer.photo_saved(1, 1, "/nowhere/1_1.jpg", 0);
  EXPECT_TRUE(progress.shown());
  const std::string drawn = terminal.str();
  // Album 1 has started and one of the 4+6 = 10 listed photos is saved: 10%, one # of ten, one
  // album in progress and one waiting. rfind looks for the latest drawing.
  EXPECT_NE(drawn.rfind("[#         ] 10%  相册 完成0 进行1 等待1  照片 1/10"), std::string::npos)
      << drawn;

  // Log lines still reach the log stream while the bar is shown.
  observer.log(gbk("line\r\n"));
  EXPECT_EQ(log.str(), "before\nline\n");
  output.finish();
  EXPECT_FALSE(progress.shown());
  // finish() clears the bar with a carriage return and then the ANSI erase-to-end-of-line
  // sequence.
  EXPECT_EQ(terminal.str().substr(terminal.str().size() - 4), "\r\x1b[K");
}

struct BatchLineCase {
  const char* name;
  // Events applied to a fresh BatchProgress before rendering.
  std::function<void(BatchProgress&)> events;
  // The elapsed time given to batch_progress_state, from which speed and time left are worked out.
  double seconds;
  const char* line;
};

void PrintTo(const BatchLineCase& c, std::ostream* out) { *out << c.name; }

class BatchLineTest : public ::testing::TestWithParam<BatchLineCase> {};

// Albums listed with 4, 6 and 10 photos, and one whose access has not been obtained.
TEST_P(BatchLineTest, TellsAlbumsPhotosSpeedAndTimeLeft) {
  // The listed total is 4+6+10 = 20; the album without access counts neither among the photos nor
  // among the 3 waiting.
  BatchProgress progress(plan_of({4, 6, -1, 10}));
  GetParam().events(progress);
  const ProgressState state =
      batch_progress_state(progress, std::chrono::duration<double>(GetParam().seconds));
  EXPECT_EQ(ProgressLine::render(state, 10), GetParam().line);
}

// The report of an album that found its data and its folder, with the given photo counts.
AlbumReport finished_album(int listed, int saved, int failed) {
  AlbumReport report;
  report.data_found = true;
  report.folder_ready = true;
  report.photos_listed = listed;
  report.photos_saved = saved;
  report.photos_failed = failed;
  return report;
}

INSTANTIATE_TEST_SUITE_P(
    Batches, BatchLineTest,
    ::testing::Values(
        BatchLineCase{"BeforeTheFirstAlbum", [](BatchProgress&) {}, 0.0,
                      "[          ] 0%  相册 完成0 进行0 等待3  照片 0/20"},
        // Three albums at once; 5 photos of 200 KB in 2 seconds: 15 photos left take 6 s.
        BatchLineCase{"ThreeAlbumsAtOnce",
                      [](BatchProgress& progress) {
                        for (int album = 1; album <= 3; ++album) progress.album_started(album);
                        for (int photo = 0; photo < 4; ++photo) {
                          // 1 + photo % 2 alternates between albums 1 and 2; four saves of 200 KB
                          // make 800 KB in 2 s, which is 400 KB/s.
                          progress.photo_saved(1 + photo % 2, 200 * 1024);
                        }
                        // A failure counts toward progress like a save: 5 of 20 is 25%, and 2.5 of
                        // 10 cells fills 2.
                        progress.photo_failed(3);
                      },
                      2.0, "[##        ] 25%  相册 完成0 进行3 等待0  照片 5/20  400 KB/s  剩余 00:06"},
        // The first album's data held 2 photos more than listed; the second failed as a whole.
        BatchLineCase{"AlbumsDoneWithOtherCounts",
                      [](BatchProgress& progress) {
                        progress.album_started(1);
                        // Six saves of 3 MiB each (3 << 20 bytes) into album 1, which was listed
                        // with 4.
                        for (int photo = 0; photo < 6; ++photo) progress.photo_saved(1, 3 << 20);
                        // Finishing with 6 listed and saved replaces album 1's listed 4 with 6 in
                        // the total.
                        progress.album_finished(1, finished_album(6, 6, 0));
                        progress.album_started(2);
                        AlbumReport no_data;
                        no_data.folder_ready = true;
                        // With no data found, album 2's listed 6 drop out, leaving 6 + 10 = 16 and
                        // two albums done.
                        progress.album_finished(2, no_data);
                        // 6 of 16 is 37.5%, shown as 37% with 3 cells. 18432 KB in 4000 s is about
                        // 4.6 KB/s, shown as 5. The 10 photos left, at 6 per 4000 s, need about
                        // 6666.7 s, shown as 1:51:07 because it is past an hour.
                        progress.album_started(3);
                      },
                      4000.0,
                      "[###       ] 37%  相册 完成2 进行1 等待0  照片 6/16  5 KB/s  剩余 1:51:07"}),
    [](const auto& info) { return std::string(info.param.name); });

// After stop_progress, a later progress() call draws nothing, not even a first bar.
TEST(TerminalOutputTest, NoProgressIsDrawnOnceTheRunIsStopped) {
  std::ostringstream terminal;
  ProgressLine progress(terminal, 10);
  TerminalOutput output({nullptr, nullptr, &progress});
  output.stop_progress();
  output.progress(ProgressState{1, 2, "50%", "x"});
  EXPECT_EQ(terminal.str(), "");
}

// The percentage is truncated, so 1 of 3 is 33%; values past 100% are kept, and a zero maximum
// gives no caption.
TEST(PercentCaptionTest, DropsTheFractionAndIsEmptyWithoutAMaximum) {
  EXPECT_EQ(percent_caption(1, 3), "33%");
  EXPECT_EQ(percent_caption(3, 3), "100%");
  EXPECT_EQ(percent_caption(7, 5), "140%");
  EXPECT_EQ(percent_caption(1, 0), "");
}

struct BarCase {
  int position;
  int maximum;
  const char* bar;
};

void PrintTo(const BarCase& c, std::ostream* out) { *out << c.position << " of " << c.maximum; }

class ProgressRenderTest : public ::testing::TestWithParam<BarCase> {};

// The filled cells are position * 4 / maximum, truncated and kept within 0 to 4: 3 of 4 fills 3, 9
// of 4 fills all, and a zero maximum or a negative position fills none.
TEST_P(ProgressRenderTest, FillsInProportionWithinItsWidth) {
  ProgressState state;
  state.position = GetParam().position;
  state.maximum = GetParam().maximum;
  EXPECT_EQ(ProgressLine::render(state, 4), GetParam().bar);
}

// The third argument is the terminal width, with 0 meaning no cut. At 16 columns the line keeps 15
// cells, so 下 fits at 14 but 载 would reach 16. At 14 columns only 13 cells are allowed, and 下
// would reach 14.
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
