// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_identity.h"

#include <QApplication>
#include <QString>

namespace tamberlo {

QIcon program_icon() {
  QIcon carried;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    carried.addFile(QStringLiteral(":/tamberlo/icons/%1.png").arg(size), QSize(size, size));
  }
  return QIcon::fromTheme(QString::fromLatin1(kApplicationId), carried);
}

void apply_program_identity() {
  // On Wayland the desktop file name is the window's app id, which finds the entry and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
  QApplication::setWindowIcon(program_icon());
}

}  // namespace tamberlo
