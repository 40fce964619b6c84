// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tamberlo {

bool install_qt_translations(QCoreApplication& application) {
  // The window speaks Chinese whatever the desktop's language, so Qt's texts must too.
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool base_loaded = false;
  for (const char* module : {"qtbase", "qtwebengine"}) {
    // Owned by the application: translators must live as long as it does.
    auto* translator = new QTranslator(&application);
    if (translator->load(chinese, QString::fromLatin1(module), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(translator);
      base_loaded = base_loaded || QLatin1String(module) == QLatin1String("qtbase");
    } else {
      delete translator;
    }
  }
  return base_loaded;
}

}  // namespace tamberlo
