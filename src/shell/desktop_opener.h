// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QUrl;

// Opens an address (a folder, a page) in the desktop's program for it, and tells when that
// failed: no program could be started, or the one started ended with an error (a browser that
// refuses to run, as Chromium does for root without its sandbox switched off). A program that
// shows the address keeps running beyond the window. Another system replaces
// desktop_opener_posix.cpp.
namespace tamberlo {

// Window thread; `reason` in the user's words. Not called when the address opened; it may come
// long after the call (a browser started in the foreground ends when the user closes it).
using OpenFailed = std::function<void(const QString& reason)>;

void open_with_desktop(const QUrl& address, OpenFailed failed);

}  // namespace tamberlo
