// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The folder chooser of the save location. It has no owner window and holds nothing: the main
// window stays usable while it is open, and the answer comes once it closes.
namespace tamberlo {

class StopSignal;

// Opens the chooser over the middle of `window` (when given) and returns at once. `chosen` gets
// the folder without a trailing separator (the root keeps its own), or the empty text when the
// chooser is cancelled or closed because `stop` rose while it was open.
void choose_folder(const QString& title, const QString& initial_folder, StopSignal* stop,
                   std::function<void(const QString& folder)> chosen,
                   const QWidget* window = nullptr);

// Native separators, no trailing separator except for the root itself.
QString without_trailing_separator(QString folder);

// The folder photos go below unless the user chooses another: "Tamberlo" in the user's Pictures
// folder (in the home folder when there is none). Not the program's own folder: installed (in
// /usr/bin, say) it is not the user's.
QString pictures_save_folder();

}  // namespace tamberlo
