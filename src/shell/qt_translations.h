// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, the folder chooser, the browser's menu) in
// Chinese, as the rest of the window.
namespace tamberlo {

// Loads Qt's zh_CN translations from where Qt keeps them (Debian: qt6-translations-l10n);
// false when they are not installed, and Qt's texts stay English.
bool install_qt_translations(QCoreApplication& application);

}  // namespace tamberlo
