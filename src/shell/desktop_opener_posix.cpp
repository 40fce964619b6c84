// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/desktop_opener.h"

#include <QObject>
#include <QProcess>
#include <QUrl>
#include <memory>

namespace tamberlo {
namespace {

// The freedesktop opener: it hands the address to the program the desktop chose for it, and in
// a desktop without its own opener runs that program in the foreground and ends with its exit
// code. QDesktopServices::openUrl only tells whether the opener itself started.
constexpr char kOpener[] = "xdg-open";

// What the program said last on its error output, for the reason; a browser that runs for
// hours says much more, so only the last line is kept.
constexpr qsizetype kMostErrorText = 4096;

// Chromium puts "[pid:thread:time:ERROR:source file]" in front of what it says.
QString last_line(const QByteArray& text) {
  const QList<QByteArray> lines = text.trimmed().split('\n');
  QByteArray line = lines.isEmpty() ? QByteArray() : lines.last().trimmed();
  const qsizetype prefix_end = line.startsWith('[') ? line.indexOf("] ") : -1;
  if (prefix_end > 0) line = line.mid(prefix_end + 2);
  return QString::fromLocal8Bit(line);
}

QString failure_reason(int code, QProcess::ExitStatus status, const QByteArray& said) {
  const QString program = QString::fromLatin1(kOpener);
  QString reason = status == QProcess::NormalExit
                       ? QString::fromUtf8("%1 退出码 %2").arg(program).arg(code)
                       : QString::fromUtf8("%1 异常结束").arg(program);
  const QString words = last_line(said);
  if (!words.isEmpty()) reason += QString::fromUtf8("：") + words;
  return reason;
}

}  // namespace

void open_with_desktop(const QUrl& address, OpenFailed failed) {
  // Owned by nobody: the window closing must not end a browser the opener still runs. It goes
  // once the opener has ended.
  auto* opener = new QProcess;
  opener->setProgram(QString::fromLatin1(kOpener));
  opener->setArguments({address.isLocalFile() ? address.toLocalFile() : address.toString()});
  opener->setStandardInputFile(QProcess::nullDevice());
  opener->setStandardOutputFile(QProcess::nullDevice());
  auto said = std::make_shared<QByteArray>();
  QObject::connect(opener, &QProcess::readyReadStandardError, opener, [opener, said] {
    *said += opener->readAllStandardError();
    if (said->size() > kMostErrorText) *said = said->right(kMostErrorText);
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener,
                   [opener, failed](QProcess::ProcessError error) {
                     // Every other error ends in `finished`.
                     if (error != QProcess::FailedToStart) return;
                     failed(QString::fromUtf8("无法启动 %1").arg(QString::fromLatin1(kOpener)));
                     opener->deleteLater();
                   });
  QObject::connect(opener, &QProcess::finished, opener,
                   [opener, failed, said](int code, QProcess::ExitStatus status) {
                     if (status != QProcess::NormalExit || code != 0) {
                       failed(failure_reason(code, status, *said));
                     }
                     opener->deleteLater();
                   });
  opener->start();
}

}  // namespace tamberlo
