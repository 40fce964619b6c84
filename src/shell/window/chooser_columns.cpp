// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/window/chooser_columns.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace tamberlo {

// Rewrites two display columns of the file system model it wraps: folders get a fixed Chinese
// kind, and modification dates use the default QLocale's short format; other roles, columns and
// source models fall through to the identity proxy.
QVariant ChooserColumns::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (files == nullptr || role != Qt::DisplayRole || !index.isValid()) {
    return QIdentityProxyModel::data(index, role);
  }
  const QModelIndex source = mapToSource(index);
  switch (index.column()) {
    case kKind:
      // Files keep the kind the file system model gives; only folders are renamed.
      if (files->isDir(source)) return QString::fromUtf8("文件夹");
      break;
    case kModified:
      // The window's own language (QLocale's default), as the translated captions around it.
      return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    default:
      break;
  }
  return QIdentityProxyModel::data(index, role);
}

}  // namespace tamberlo
