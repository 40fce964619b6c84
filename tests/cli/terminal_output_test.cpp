#include "cli/terminal_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "cli/progress_line.h"
#include "cli/terminal_observers.h"
#include "text/encoding.h"

namespace tamberlo::cli {
namespace {

std::string gbk(std::string_view utf8) { return utf8_to_local(utf8); }

struct LogCase {
  const char* name;
  std::vector<std::string> pieces;  // UTF-8, appended one after the other
  std::string printed;
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class TerminalLogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(TerminalLogTest, PrintsTheLogAsUtf8WithTerminalLineEnds) {
  std::ostringstream log;
  TerminalOutput output({&log, nullptr, nullptr});
  for (const std::string& piece : GetParam().pieces) {
    output.log(gbk(piece));
  }
  output.finish();
  EXPECT_EQ(log.str(), GetParam().printed);
}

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
  std::string received;
  int attempts = 0;

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    if (++attempts > 1) return 0;
    received.append(bytes, static_cast<std::size_t>(count));
    return count;
  }
  int_type overflow(int_type c) override {
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
};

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

TEST(TerminalOutputTest, ProgressLineFollowsTheDownloadAndStepsAsideForTheLog) {
  std::ostringstream terminal;
  std::ostringstream log;
  ProgressLine progress(terminal, 10);
  TerminalOutput output({&log, nullptr, &progress});
  TerminalDownloadObserver observer(output);
  output.log(gbk("before\r\n"));
  EXPECT_EQ(terminal.str(), "") << "no bar before the engine starts one";

  AlbumEntry album;
  album.name = gbk("春游");
  album.listed_count = "4";
  observer.album_started(1, album);
  observer.photo_started(1);
  EXPECT_TRUE(progress.shown());
  const std::string drawn = terminal.str();
  EXPECT_NE(drawn.rfind("[##        ] 25%  下载到第[1]个相册 4/1"), std::string::npos) << drawn;

  observer.log(gbk("line\r\n"));
  EXPECT_EQ(log.str(), "before\nline\n");
  output.finish();
  EXPECT_FALSE(progress.shown());
  EXPECT_EQ(terminal.str().substr(terminal.str().size() - 4), "\r\x1b[K");
}

TEST(TerminalOutputTest, NoProgressIsDrawnOnceTheRunIsStopped) {
  std::ostringstream terminal;
  ProgressLine progress(terminal, 10);
  TerminalOutput output({nullptr, nullptr, &progress});
  output.stop_progress();
  output.progress(ProgressState{1, 2, "50%", "x"});
  EXPECT_EQ(terminal.str(), "");
}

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

TEST_P(ProgressRenderTest, FillsInProportionWithinItsWidth) {
  ProgressState state;
  state.position = GetParam().position;
  state.maximum = GetParam().maximum;
  EXPECT_EQ(ProgressLine::render(state, 4), GetParam().bar);
}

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
