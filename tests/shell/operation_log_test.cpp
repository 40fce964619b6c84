// SPDX-License-Identifier: GPL-3.0-or-later
// The operation log shows what the engines report; album names in it come from the service.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "shell/main_window.h"
#include "text/encoding.h"
#include "window_test_support.h"

namespace tamberlo {
namespace {

// An album name with terminal control sequences, a lone CR and DEL: the log shows "?" for
// each, and keeps its "\r\n" line ends and tabs.
TEST(OperationLog, ShowsControlCharactersAsQuestionMarks) {
  MainWindow window(test::window_options());
  window.append_log(
      utf8_to_gbk("准备下载相册《\x1b]0;owned\x07\x1b[2J春游\r游\x7f》\r\n\t下一行\r\n"));

  EXPECT_EQ(gbk_to_utf8(window.log_text()),
            "准备下载相册《?]0;owned??[2J春游?游?》\r\n\t下一行\r\n");
  EXPECT_EQ(window.catalogue_page().log->toPlainText(),
            QString::fromUtf8("准备下载相册《?]0;owned??[2J春游?游?》\n\t下一行\n"));
}

}  // namespace
}  // namespace tamberlo
