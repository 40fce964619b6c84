// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/folder_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

#include "shell/tasks/stop_signal.h"
#include "shell/window/chooser_columns.h"

namespace tamberlo {

QString without_trailing_separator(QString folder) {
  folder = QDir::toNativeSeparators(folder);
  while (folder.size() > 1 && folder.endsWith(QDir::separator())) folder.chop(1);
  return folder;
}

void choose_folder(const QString& title, const QString& initial_folder, StopSignal* stop,
                   std::function<void(const QString& folder)> chosen, const QWidget* window) {
  if (stop != nullptr && stop->raised()) {
    chosen({});
    return;
  }
  // Not exec(): that would make the chooser modal and freeze the main window behind it.
  auto* dialog = new QFileDialog(nullptr, title, initial_folder);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setWindowModality(Qt::NonModal);
  dialog->setAttribute(Qt::WA_QuitOnClose, false);
  dialog->setProxyModel(new ChooserColumns(dialog));
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [dialog, chosen = std::move(chosen)](int result) {
                     const QStringList files = dialog->selectedFiles();
                     if (result != QDialog::Accepted || files.isEmpty()) {
                       chosen({});
                       return;
                     }
                     chosen(without_trailing_separator(files.constFirst()).trimmed());
                   });
  // A window that closes takes its chooser along.
  if (stop != nullptr) QObject::connect(stop, &StopSignal::stopping, dialog, &QDialog::reject);
  // Without an owner the window manager would put it anywhere; the user looks at the window.
  if (window != nullptr && window->isVisible()) {
    dialog->adjustSize();
    dialog->move(window->frameGeometry().center() - dialog->rect().center());
  }
  dialog->show();
}

QString pictures_save_folder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return (pictures.isEmpty() ? QDir::homePath() : pictures) + QStringLiteral("/Tamberlo");
}

}  // namespace tamberlo
