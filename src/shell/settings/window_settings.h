// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QSettings;

// What the window remembers from one start to the next: one value per control the user sets.
// Each getter gives nullopt while nothing has been remembered yet, so the window keeps its own
// first-start value.
namespace tamberlo {

class WindowSettings final {
 public:
  // Remembers nothing: every getter answers nullopt and every setter is ignored.
  WindowSettings();
  // Kept in this file (INI format); tests give a scratch file.
  explicit WindowSettings(const QString& file);
  ~WindowSettings();
  WindowSettings(const WindowSettings&) = delete;
  WindowSettings& operator=(const WindowSettings&) = delete;

  bool remembers() const { return settings_ != nullptr; }

  // The user's own settings file of the program (~/.config/Tamberlo/tamberlo.conf on Linux).
  static QString user_file();

  std::optional<QString> save_location() const;
  void set_save_location(const QString& folder);

  std::optional<QString> owner_address() const;  // the last address typed into 编辑框_号码
  void set_owner_address(const QString& address);

  std::optional<bool> own_albums() const;  // "自己相册"
  void set_own_albums(bool ticked);

  std::optional<bool> with_covers() const;  // "有封面图"
  void set_with_covers(bool ticked);

  std::optional<bool> skip_saved() const;  // "跳过已下载的照片"
  void set_skip_saved(bool ticked);

  // "同时下载": albums downloaded at the same time; a value outside 1 to 8 counts as none.
  std::optional<int> albums_at_once() const;
  void set_albums_at_once(int albums);

  std::optional<QByteArray> geometry() const;  // size and place of the window
  void set_geometry(const QByteArray& geometry);

  // Written to the file now rather than when the object goes.
  void sync();

 private:
  std::optional<QVariant> value(const char* key) const;
  void set_value(const char* key, const QVariant& value);

  std::unique_ptr<QSettings> settings_;
};

}  // namespace tamberlo
