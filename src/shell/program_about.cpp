// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_about.h"

#include <QtGlobal>

namespace tamberlo {

std::vector<LibraryVersion> window_library_versions() {
  // qVersion() gives the Qt version loaded at run time, which can differ from the one built
  // against.
  std::vector<LibraryVersion> libraries{{"Qt", qVersion()}};
  // The core's libraries follow Qt, moved out of the temporary list.
  for (LibraryVersion& library : core_library_versions()) libraries.push_back(std::move(library));
  return libraries;
}

QString help_page_about_text() {
  // The identifier is given with its length, so it is not read up to a terminator.
  const QString licence = QString::fromUtf8(kLicenceIdentifier.data(),
                                            static_cast<qsizetype>(kLicenceIdentifier.size()));
  return QString::fromUtf8(
             "Tamberlo %1\n许可证：%2（自由软件）\nGNU 通用公共许可证第 3 版或更新版本\n"
             "运行库：%3")
      .arg(QStringLiteral(TAMBERLO_VERSION), licence,
           QString::fromStdString(library_list(window_library_versions())));
}

}  // namespace tamberlo
