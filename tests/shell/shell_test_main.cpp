// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "shell/qt_translations.h"
#include "shell/window/window_style.h"

// The window tests run without a display, as root in CI: Qt's offscreen platform, and the web
// engine without its sandbox and without a GPU.
int main(int argc, char* argv[]) {
  // The offscreen platform's own screen (800 × 600) is smaller than the window; the tests'
  // screen is a common desktop's, so a maximised window grows.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || std::string(platform) == "offscreen") {
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TAMBERLO_OFFSCREEN_SCREENS, 1);
  }
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests must not need a window system.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication application(argc, argv);
  tamberlo::install_qt_translations(application);
  tamberlo::apply_window_style(application);
  return RUN_ALL_TESTS();
}
