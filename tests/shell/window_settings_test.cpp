// SPDX-License-Identifier: GPL-3.0-or-later
// What the window remembers from one start to the next, kept in a scratch settings file so
// that the user's own settings are never touched.
#include "shell/settings/window_settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "shell/window/album_list_view.h"
#include "shell/window/folder_chooser.h"
#include "shell/window/main_window.h"
#include "shell/window_test_support.h"
#include "support/sandbox.h"

namespace tamberlo::test {
namespace {

namespace fs = std::filesystem;

QString utf8(const char* text) { return QString::fromUtf8(text); }

class WindowSettingsTest : public ::testing::Test {
 protected:
  // A window as the program starts it, with its settings in the scratch file.
  std::unique_ptr<MainWindow> start_window() {
    MainWindow::Options options = window_options();
    options.settings_file = settings_file();
    auto window = std::make_unique<MainWindow>(options);
    window->show();
    window->run_startup_sequence();
    return window;
  }
  QString settings_file() const {
    return QString::fromStdString((sandbox / "config" / "tamberlo.conf").string());
  }

  Sandbox sandbox;
};

TEST_F(WindowSettingsTest, WhatTheUserSetSurvivesARestart) {
  {
    const auto first = start_window();
    // The first start saves into a folder of the user's own, not the program's folder.
    EXPECT_EQ(first->catalogue_page().save_location->text(), pictures_save_folder());
    // A second run of the same download would otherwise write every photo twice.
    EXPECT_TRUE(first->catalogue_page().skip_saved->isChecked()) << "on for a new user";
    first->catalogue_page().save_location->setText(utf8("/home/user/照片 备份"));
    first->catalogue_page().owner_address->setText(QStringLiteral("http://photo.163.com/travel/"));
    first->catalogue_page().own_albums->setChecked(true);
    first->catalogue_page().with_covers->setChecked(true);
    first->catalogue_page().skip_saved->setChecked(false);
    first->resize(1200, 800);
    first->move(40, 30);
    QTest::qWait(20);
    first->close();
  }
  ASSERT_TRUE(fs::exists(sandbox / "config" / "tamberlo.conf"));

  const auto second = start_window();
  EXPECT_EQ(second->catalogue_page().save_location->text(), utf8("/home/user/照片 备份"));
  EXPECT_EQ(second->catalogue_page().owner_address->text(),
            QStringLiteral("http://photo.163.com/travel/"));
  EXPECT_TRUE(second->catalogue_page().own_albums->isChecked());
  EXPECT_TRUE(second->catalogue_page().with_covers->isChecked());
  EXPECT_FALSE(second->catalogue_page().skip_saved->isChecked()) << "the user's choice stays";
  EXPECT_EQ(second->size(), QSize(1200, 800));

  // Changed again, the boxes keep the new choice at the next start too.
  second->catalogue_page().own_albums->setChecked(false);
  second->catalogue_page().skip_saved->setChecked(true);
  second->close();
  const auto third = start_window();
  EXPECT_FALSE(third->catalogue_page().own_albums->isChecked());
  EXPECT_TRUE(third->catalogue_page().skip_saved->isChecked());
  EXPECT_TRUE(third->catalogue_page().with_covers->isChecked());
}

// Maximised when it was closed, the window opens maximised, with the size it had before beneath
// it; and stays so when its native window is made anew, as the embedded browser's first page
// makes it on X11 (the new native window comes up in the normal state).
TEST_F(WindowSettingsTest, AMaximisedWindowOpensMaximisedWithItsNormalSizeBeneath) {
  const QSize normal(1000, 700);
  {
    const auto first = start_window();
    first->resize(normal);
    QTest::qWait(20);
    first->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->width() > normal.width(); }, 10000));
    first->close();
  }
  const auto second = start_window();
  EXPECT_TRUE(second->isMaximized());
  EXPECT_TRUE(QTest::qWaitFor([&] { return second->width() > normal.width(); }, 10000));

  QEvent native_window_gone(QEvent::WinIdChange);
  QEvent native_window_made(QEvent::WinIdChange);
  QCoreApplication::sendEvent(second.get(), &native_window_gone);
  QCoreApplication::sendEvent(second.get(), &native_window_made);
  second->setWindowState(Qt::WindowNoState);  // what the new native window reports
  EXPECT_TRUE(QTest::qWaitFor([&] { return second->isMaximized(); }, 10000));

  // The user's own choice afterwards stands.
  second->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return second->size() == normal; }, 10000))
      << second->width() << " x " << second->height();
  QTest::qWait(50);
  EXPECT_FALSE(second->isMaximized());
}

TEST_F(WindowSettingsTest, ValuesEditedIntoNonsenseAreNotUsed) {
  fs::create_directories(sandbox / "config");
  std::ofstream(sandbox / "config" / "tamberlo.conf")
      << "[General]\nown_albums=perhaps\nskip_saved=2\nwindow_geometry=@ByteArray(garbage)\n";
  const auto window = start_window();
  EXPECT_FALSE(window->catalogue_page().own_albums->isChecked());
  EXPECT_TRUE(window->catalogue_page().skip_saved->isChecked()) << "as for a new user";
  EXPECT_EQ(window->size(), QSize(936, 627)) << "a geometry that cannot be read is left alone";
}

TEST(WindowSettingsWithoutFile, RemembersNothing) {
  WindowSettings none;
  none.set_skip_saved(true);
  none.set_save_location(QStringLiteral("/somewhere"));
  EXPECT_FALSE(none.remembers());
  EXPECT_FALSE(none.skip_saved().has_value());
  EXPECT_FALSE(none.save_location().has_value());
}

// Ticked, a second download of the same album asks for none of its photos again.
TEST(SkipSavedInTheWindow, ASecondDownloadSkipsWhatTheFirstSaved) {
  Sandbox sandbox;
  ServiceForTest service;
  MainWindow window(window_options());
  RecordedMessages messages(window);
  window.show();
  ASSERT_TRUE(fetch_albums(window, QStringLiteral("http://photo.163.com/travel/")));
  AlbumListModel& albums = window.album_list().albums();
  for (int row = 0; row < albums.rowCount(); ++row) albums.set_ticked(row, false);
  albums.set_ticked(albums.row_of("2003"), true);  // 海边日落, 3 photos
  window.catalogue_page().save_location->setText(QString::fromStdString(sandbox.path().string()));
  const auto download = [&] {
    messages.clear();
    QTest::mouseClick(window.catalogue_page().download, Qt::LeftButton);
    return QTest::qWaitFor([&] { return !messages.texts().isEmpty(); }, 60000);
  };
  const auto photos = [&] {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(sandbox / "travel" / "海边日落3")) {
      count += entry.path().extension() == ".jpg" ? 1 : 0;
    }
    return count;
  };
  window.catalogue_page().skip_saved->setChecked(true);
  ASSERT_TRUE(download());
  ASSERT_EQ(photos(), 3);
  service->clear_received();

  ASSERT_TRUE(download());

  EXPECT_EQ(messages.texts(),
            QStringList{utf8("全部下载完毕\r\n共保存照片0张，失败0张，已跳过已保存的照片3张")});
  EXPECT_EQ(messages.kinds(), QList<MessageKind>{MessageKind::information});
  EXPECT_EQ(photos(), 3);
  for (const auto& request : service->received()) {
    EXPECT_EQ(request.host.find("img"), std::string::npos) << request.host << request.path;
  }
  EXPECT_NE(log_utf8(window).find("已跳过已保存的照片3张\r\n---完成相册《海边日落3》下载"),
            std::string::npos);
}

}  // namespace
}  // namespace tamberlo::test
