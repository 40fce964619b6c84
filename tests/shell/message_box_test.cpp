// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <ostream>
#include <string>

#include "shell/main_window.h"
#include "shell/message_routine.h"
#include "shell/window_test_support.h"

// The program's own message boxes as a person meets them: in Chinese, with the icon of their
// news, over the middle of the window.
namespace tamberlo::test {
namespace {

QMessageBox* open_box() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
  }
  return nullptr;
}

QStringList button_captions(const QMessageBox& box) {
  QStringList captions;
  for (QAbstractButton* button : box.buttons()) {
    captions.append(button->text().remove(QLatin1Char('&')));  // the keyboard's mnemonics
  }
  captions.sort();
  return captions;
}

struct BoxCase {
  const char* title;
  MessageKind kind;
  QMessageBox::Icon icon;
  const char* buttons;  // captions, sorted, joined by "|"
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.title; }

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {
 protected:
  MessageBoxTest() : window(window_options()) {
    window.show();
    QTest::qWait(20);
  }
  MainWindow window;
};

TEST_P(MessageBoxTest, SpeaksChineseCarriesItsIconAndOpensOverTheWindow) {
  const BoxCase& story = GetParam();
  const QString text = QString::fromUtf8("下载结束，未能全部保存\r\n共保存照片0张，失败8张");
  int answers = 0;
  bool yes = false;
  if (story.kind == MessageKind::question) {
    window.messages().ask(text, [&](bool answer) {
      ++answers;
      yes = answer;
    });
  } else {
    window.messages().show(text, true, [&] { ++answers; }, story.kind);
  }
  QMessageBox* box = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (box = open_box()) != nullptr; }, 5000));
  QTest::qWait(50);
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("信息："));
  EXPECT_EQ(box->text(), text);
  EXPECT_EQ(box->icon(), story.icon);
  EXPECT_EQ(button_captions(*box).join(QLatin1Char('|')).toStdString(), story.buttons);
  EXPECT_EQ(box->parentWidget(), nullptr);
  const QPoint off_centre = box->frameGeometry().center() - window.frameGeometry().center();
  EXPECT_LE(off_centre.manhattanLength(), 4) << off_centre.x() << "," << off_centre.y();
  if (story.kind == MessageKind::warning) {
    EXPECT_TRUE(save_screenshot(window, "message-box", box));
  }

  // The default answer: OK, or no for a question.
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, 5000));
  EXPECT_FALSE(yes);
  EXPECT_EQ(open_box(), nullptr);
}

// A question whose matter has passed (the download ended while it was open) goes away as if
// answered no; other boxes stay.
TEST(MessageBoxes, AWithdrawnQuestionClosesAsAnsweredNo) {
  MainWindow window(window_options());
  window.show();
  QTest::qWait(20);
  window.messages().show(QString::fromUtf8("全部下载完毕"), false);
  int answers = 0;
  bool yes = true;
  window.messages().ask(QString::fromUtf8("下载尚未完成，确定要退出吗？"), [&](bool answer) {
    ++answers;
    yes = answer;
  });
  QTest::qWait(20);
  window.messages().withdraw_questions();
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 1; }, 5000));
  EXPECT_FALSE(yes);
  QMessageBox* left = open_box();
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->text(), QString::fromUtf8("全部下载完毕"));
  left->accept();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxTest,
    ::testing::Values(
        BoxCase{"Information", MessageKind::information, QMessageBox::Information, "确定"},
        BoxCase{"Warning", MessageKind::warning, QMessageBox::Warning, "确定"},
        BoxCase{"Question", MessageKind::question, QMessageBox::Question, "否(N)|是(Y)"}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace tamberlo::test
