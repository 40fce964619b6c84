// SPDX-License-Identifier: GPL-3.0-or-later
// The window goes by the id its desktop entry, AppStream data and icon carry, and wears the
// program's icon in every size a title bar, task switcher or panel asks for.
#include "shell/program_identity.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>

#include "shell/window/main_window.h"
#include "shell/window_test_support.h"

namespace tamberlo::test {
namespace {

TEST(ProgramIdentity, IsReverseDnsWithALowerCaseDomain) {
  const QString id = QString::fromLatin1(kApplicationId);
  EXPECT_TRUE(id.contains(
      QRegularExpression(QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)+\\.[A-Za-z][A-Za-z0-9_]*$"))))
      << id.toStdString();
}

TEST(ProgramIdentity, IconComesInEverySizeFrom16To256) {
  const QIcon icon = program_icon();
  ASSERT_FALSE(icon.isNull());
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(icon.actualSize(QSize(size, size)), QSize(size, size));
    EXPECT_FALSE(icon.pixmap(size).toImage().isNull());
  }
}

TEST(ProgramIdentity, TheWindowGoesByTheIdAndWearsTheIcon) {
  apply_program_identity();
  EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromLatin1(kApplicationId));
  MainWindow window(window_options());
  window.show();
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_EQ(window.windowIcon().actualSize(QSize(256, 256)), QSize(256, 256));
}

}  // namespace
}  // namespace tamberlo::test
