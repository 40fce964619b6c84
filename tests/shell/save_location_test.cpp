// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <functional>

#include "shell/window/clickable_label.h"
#include "shell/window/folder_chooser.h"
#include "shell/window/main_window.h"
#include "shell/window_test_support.h"

namespace tamberlo::test {
namespace {

// Replaces the window's folder chooser and desktop opener with recording stubs. A test sets
// chooser_answer or desktop_has_programs, presses a button, then checks what the stubs were asked
// and what the box or the message list shows. No dialog or outside program runs.
class SaveLocationTest : public ::testing::Test {
 protected:
  SaveLocationTest() : window(window_options()) {
    // The stub keeps the title and starting folder it was given and calls `chosen` at once with
    // chooser_answer, so the button's handler finishes inside the click. An empty answer is taken
    // by the window as a cancelled choice.
    window.set_folder_chooser([this](const QString& title, const QString& initial,
                                     std::function<void(const QString&)> chosen) {
      asked_title = title;
      asked_initial = initial;
      chosen(chooser_answer);
    });
    // Every address is appended before the outcome is decided, so `opened` lists failed opens too.
    // The failure callback fires only while desktop_has_programs is false.
    window.set_desktop_opener([this](const QUrl& address, OpenFailed failed) {
      opened.append(address);
      if (!desktop_has_programs) failed(QStringLiteral("xdg-open 退出码 3"));
    });
    window.show();
  }
  QLineEdit* location() { return window.catalogue_page().save_location; }
  void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  MainWindow window;
  RecordedMessages messages{window};
  // Empty unless a test sets it, so a press without preparation takes the cancel path.
  QString chooser_answer;
  QString asked_title;
  QString asked_initial;
  QList<QUrl> opened;
  bool desktop_has_programs = true;
};

TEST_F(SaveLocationTest, ChosenFolderGoesIntoTheBoxAndTheChooserStartsAtTheBoxsFolder) {
  QTemporaryDir current;
  ASSERT_TRUE(current.isValid());
  // The folder the box names, when there is one; else the top of the file system.
  const std::pair<QString, QString> starts[] = {
      {current.path(), current.path()},
      {QStringLiteral("/somewhere/else"), QStringLiteral("/")},
      {QString(), QStringLiteral("/")},
  };
  // Rows pair the box's text with the starting folder the chooser must be given. An existing
  // temporary folder passes through unchanged, while a path that does not exist and an empty box
  // both fall back to "/". After each press the answer must replace whatever was typed.
  for (const auto& [typed, initial] : starts) {
    SCOPED_TRACE(typed.toStdString());
    location()->setText(typed);
    chooser_answer = QString::fromUtf8("/home/user/照片");
    press(window.catalogue_page().choose_location);
    EXPECT_EQ(asked_title, QString::fromUtf8("选择相册的存放位置"));
    EXPECT_EQ(asked_initial, initial);
    EXPECT_EQ(location()->text(), QString::fromUtf8("/home/user/照片"));
  }
}

// An empty answer restores program_folder() instead of keeping the typed path. The second check
// pins the folder that window_options() supplies to these tests.
TEST_F(SaveLocationTest, CancellingPutsTheProgramFolderBack) {
  location()->setText(QStringLiteral("/somewhere/else"));
  chooser_answer.clear();
  press(window.catalogue_page().choose_location);
  EXPECT_EQ(location()->text(), window.program_folder());
  EXPECT_EQ(window.program_folder(), QStringLiteral("/tmp/tamberlo-program"));
}

// Three presses in order, read back from `opened`: an absolute path containing a space, an empty
// box, and a bare name.
TEST_F(SaveLocationTest, OpenFolderOpensTheTypedPathOrTheProgramFolder) {
  location()->setText(QString::fromUtf8("/data/相册 备份"));
  press(window.catalogue_page().open_folder);
  location()->clear();
  press(window.catalogue_page().open_folder);
  // A name without a leading slash is joined to QDir::currentPath(), e.g. "相册" run from /build
  // becomes /build/相册.
  location()->setText(QString::fromUtf8("相册"));
  press(window.catalogue_page().open_folder);
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromUtf8("/data/相册 备份")));
  EXPECT_EQ(opened[1], QUrl::fromLocalFile(QStringLiteral("/tmp/tamberlo-program")));
  // Relative to the working folder, as the download reads it.
  EXPECT_EQ(opened[2], QUrl::fromLocalFile(QDir::currentPath() + QString::fromUtf8("/相册")));
}

// The two help links go through the same opener as the folder button, in click order. With every
// open succeeding, no message may be recorded.
TEST_F(SaveLocationTest, HelpPageLinksOpenTheMakersPagesAndChangeNothing) {
  QTest::mouseClick(window.help_page().home_page, Qt::LeftButton);
  QTest::mouseClick(window.help_page().support_page, Qt::LeftButton);
  EXPECT_EQ(opened,
            (QList<QUrl>{QUrl(QStringLiteral("http://www.tamberlo.example/")),
                         QUrl(QStringLiteral("http://www.tamberlo.example/support.html"))}));
  EXPECT_TRUE(messages.texts().isEmpty());
}

// Without a file manager or a web browser to start, the user learns where to go instead.
TEST_F(SaveLocationTest, WithoutAProgramToOpenItTheUserIsToldThePathOrAddress) {
  desktop_has_programs = false;
  location()->setText(QString::fromUtf8("/data/相册 备份"));
  press(window.catalogue_page().open_folder);
  QTest::mouseClick(window.help_page().home_page, Qt::LeftButton);
  QTest::mouseClick(window.help_page().support_page, Qt::LeftButton);
  // One warning per failed open, in the order of the three actions. The folder's text quotes the
  // path as typed; each link's text quotes its address.
  EXPECT_EQ(messages.texts(),
            (QStringList{QString::fromUtf8("没有能打开文件夹的程序，请自行打开：\n/data/相册 备份"),
                         QString::fromUtf8("没有能打开网页的浏览器，请自行访问：\n"
                                           "http://www.tamberlo.example/"),
                         QString::fromUtf8("没有能打开网页的浏览器，请自行访问：\n"
                                           "http://www.tamberlo.example/support.html")}));
  EXPECT_EQ(messages.kinds(), QList<MessageKind>(3, MessageKind::warning));
  EXPECT_EQ(messages.held_window(), QList<bool>(3, true));
}

// The program's own chooser, worked from a timer while the button's handler waits for it.
class FolderChooserTest : public ::testing::Test {
 protected:
  // Unlike SaveLocationTest, this uses the program's real folder chooser. Only the opener is
  // stubbed, recording addresses and ignoring the failure callback.
  FolderChooserTest() : window(window_options()) {
    window.set_desktop_opener([this](const QUrl& address, OpenFailed) { opened.append(address); });
    window.show();
  }
  static QFileDialog* open_chooser() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
        return dialog;
      }
    }
    return nullptr;
  }
  // Presses "选择存放位置" and lets `while_open` work the chooser; false when none opened.
  bool choose(const std::function<void(QFileDialog&)>& while_open) {
    QTest::mouseClick(window.catalogue_page().choose_location, Qt::LeftButton);
    // The press returns at once; the chooser stays open beside the window.
    QFileDialog* dialog = nullptr;
    // The click returns before the chooser shows, so qWaitFor polls for up to five seconds while
    // running the event loop. On timeout `while_open` is never called.
    if (!QTest::qWaitFor([&] { return (dialog = open_chooser()) != nullptr; }, 5000)) return false;
    while_open(*dialog);
    // Rejects whatever `while_open` left open, so a later open_chooser() cannot find a stale
    // dialog. qWait(0) then lets the rejection's handling reach the box before the caller reads
    // it.
    if (QFileDialog* left = open_chooser()) left->reject();
    QTest::qWait(0);
    return true;
  }
  QLineEdit* location() { return window.catalogue_page().save_location; }

  MainWindow window;
  QList<QUrl> opened;
};

TEST_F(FolderChooserTest, LeavesTheMainWindowUsableAndCancellingPutsTheProgramFolderBack) {
  location()->setText(QStringLiteral("/somewhere/else"));
  ASSERT_TRUE(choose([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("选择相册的存放位置"));
    EXPECT_EQ(dialog.directory().absolutePath(), QStringLiteral("/"));
    // Qt's own captions in Chinese, as the rest of the window.
    QStringList captions;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
      if (button->isVisible()) captions.append(button->text());
    }
    EXPECT_TRUE(captions.contains(QString::fromUtf8("取消"))) << captions.join('|').toStdString();
    // The centres may differ by at most 4 in |dx|+|dy|: an offset of (3, 1) passes, (3, 2) fails.
    const QPoint off_centre = dialog.frameGeometry().center() - window.frameGeometry().center();
    EXPECT_LE(off_centre.manhattanLength(), 4) << off_centre.x() << "," << off_centre.y();
    EXPECT_TRUE(save_screenshot(window, "folder-chooser", &dialog));
    // Non-modal with no active modal widget, which lets the open_folder click that follows reach
    // its handler while the dialog is up.
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The window's other buttons still answer while the chooser is open.
    QTest::mouseClick(window.catalogue_page().open_folder, Qt::LeftButton);
    dialog.reject();
  }));
  // The open_folder click used the text typed before the cancel, and the cancel then reset the
  // box.
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/somewhere/else"))});
  EXPECT_EQ(location()->text(), window.program_folder());
}

// Qt says "Folder" even with its Chinese translations, and dates in the desktop's language.
TEST_F(FolderChooserTest, ShowsNoEnglishInItsColumns) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("相册")));
  location()->setText(folder.path());
  ASSERT_TRUE(choose([&](QFileDialog& dialog) {
    // The checks expect the chooser to show its entries through a proxy over a QFileSystemModel;
    // the assertions stop the test if either is absent.
    QAbstractItemModel* shown = dialog.proxyModel();
    ASSERT_NE(shown, nullptr);
    // The folder's entries, reached through the chooser's own file system model; it reads the
    // folder in the background.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(shown);
    ASSERT_NE(proxy, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
    ASSERT_NE(files, nullptr);
    // files->index(path) is the folder in the source model; mapFromSource gives the proxy index
    // under which its entries appear.
    const QModelIndex inside = proxy->mapFromSource(files->index(folder.path()));
    // QFileSystemModel loads rows asynchronously, so the count is polled rather than read once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->rowCount(inside) > 0; }, 5000));
    // Columns 2 and 3 are QFileSystemModel's type and modification-date columns; row 0 is the one
    // subfolder made above.
    const QString kind = shown->index(0, 2, inside).data().toString();
    const QString modified = shown->index(0, 3, inside).data().toString();
    EXPECT_EQ(kind, QString::fromUtf8("文件夹"));
    EXPECT_FALSE(modified.isEmpty());
    EXPECT_FALSE(modified.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << modified.toStdString();
    dialog.reject();
  }));
}

// A folder given with a trailing "/" must come back without it, while "/" itself stays "/", since
// stripping its only separator would leave an empty path.
TEST_F(FolderChooserTest, ConfirmedFolderComesBackWithoutATrailingSeparator) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const QString& shown : {folder.path() + QStringLiteral("/"), QStringLiteral("/")}) {
    SCOPED_TRACE(shown.toStdString());
    ASSERT_TRUE(choose([&](QFileDialog& dialog) {
      dialog.setDirectory(shown);
      static_cast<QDialog&>(dialog).accept();  // as the OK button does
    }));
    EXPECT_EQ(location()->text(), shown == QStringLiteral("/") ? shown : folder.path());
  }
}

// Closing the main window while the chooser waits closes the chooser and counts as a cancel, so
// the box falls back to the program folder. choose() then finds nothing left to reject.
TEST_F(FolderChooserTest, ClosingTheWindowClosesTheChooser) {
  ASSERT_TRUE(choose([&](QFileDialog&) { window.close(); }));
  EXPECT_EQ(open_chooser(), nullptr);
  EXPECT_EQ(location()->text(), window.program_folder());
}

}  // namespace
}  // namespace tamberlo::test

namespace tamberlo {
namespace {

// Installed, the program's folder (/usr/bin) is not the user's: the photos would fail to land, or
// land among the system's files.
TEST(DefaultSaveFolder, IsTamberloInTheUsersPictures) {
  MainWindow::Options options = test::window_options();
  // With no program folder given, the window must fall back to pictures_save_folder(). The checks
  // pin that folder under the home folder, ending in /Tamberlo, and outside the executable's
  // folder.
  options.program_folder.clear();
  MainWindow window(options);
  const QString folder = window.program_folder();
  EXPECT_EQ(folder, pictures_save_folder());
  EXPECT_TRUE(folder.startsWith(QDir::homePath() + "/")) << folder.toStdString();
  EXPECT_TRUE(folder.endsWith(QStringLiteral("/Tamberlo"))) << folder.toStdString();
  EXPECT_FALSE(folder.startsWith(QCoreApplication::applicationDirPath())) << folder.toStdString();
}

}  // namespace
}  // namespace tamberlo
