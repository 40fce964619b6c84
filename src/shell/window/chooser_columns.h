// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIdentityProxyModel>

// The folder chooser's columns as the window speaks: Qt names a folder's kind in English even
// with its Chinese translations ("Folder"), and writes the date in the desktop's language, not
// the window's. The kind and the date are told here instead; everything else passes through.
namespace tamberlo {

class ChooserColumns final : public QIdentityProxyModel {
  Q_OBJECT

 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // The file system model's columns.
  static constexpr int kKind = 2;
  static constexpr int kModified = 3;

  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace tamberlo
