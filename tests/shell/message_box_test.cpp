// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <ostream>
#include <string>

#include "shell/window/main_window.h"
#include "shell/window/message_routine.h"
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

// A box that offers to do something beside OK ("打开目录" for a page the browser did not
// show): OK, the default, does nothing more; the offer's button does it.
TEST(MessageBoxes, AnOfferIsTakenOnlyByItsOwnButton) {
  MainWindow window(window_options());
  window.show();
  QTest::qWait(20);
  int taken = 0;
  const auto offer = [&] {
    window.messages().show_with_offer(QString::fromUtf8("未能在浏览器中打开相册浏览页"),
                                      MessageKind::warning, QString::fromUtf8("打开目录"),
                                      [&] { ++taken; });
    QMessageBox* box = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (box = open_box()) != nullptr; }, 5000));
    return box;
  };
  QMessageBox* box = offer();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(button_captions(*box).join(QLatin1Char('|')), QString::fromUtf8("打开目录|确定"));
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return open_box() == nullptr; }, 5000));
  EXPECT_EQ(taken, 0);

  box = offer();
  ASSERT_NE(box, nullptr);
  for (QAbstractButton* button : box->buttons()) {
    if (button->text() == QString::fromUtf8("打开目录")) QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return taken == 1; }, 5000));
  EXPECT_EQ(open_box(), nullptr);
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
