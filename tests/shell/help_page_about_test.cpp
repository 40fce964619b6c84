// SPDX-License-Identifier: GPL-3.0-or-later
// The help page says which program this is, under which licence, and with which libraries it
// runs, so that a bug report can name them.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

#include "shell/window/main_window.h"
#include "shell/window_test_support.h"

namespace tamberlo::test {
namespace {

TEST(HelpPageAbout, NamesVersionLicenceAndTheLibrariesItRunsWith) {
  MainWindow window(window_options());
  window.show();
  window.tabs().setCurrentIndex(2);
  auto* about = window.help_page().about;
  const QString text = about->text();
  const QString curl = QString::fromUtf8(curl_version_info(CURLVERSION_NOW)->version);
  for (const QString& named :
       {QStringLiteral("Tamberlo 2.0"), QStringLiteral("GPL-3.0-or-later"),
        QString::fromUtf8("GNU 通用公共许可证第 3 版或更新版本"),
        QStringLiteral("Qt ") + QString::fromUtf8(qVersion()), QStringLiteral("libcurl ") + curl}) {
    EXPECT_TRUE(text.contains(named)) << named.toStdString() << " not in " << text.toStdString();
  }
  // RE2's packaged version is a date such as 20220601, never left unknown on Debian.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("RE2 20[0-9]{6}"))))
      << text.toStdString();
  // Every line shows whole at the window's starting size.
  EXPECT_TRUE(about->isVisible());
  EXPECT_GE(about->height(), about->heightForWidth(about->width())) << text.toStdString();
}

}  // namespace
}  // namespace tamberlo::test
