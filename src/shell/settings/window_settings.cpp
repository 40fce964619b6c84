// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/settings/window_settings.h"

#include <QSettings>
#include <QStandardPaths>

#include "download/download_plan.h"

namespace tamberlo {
namespace {

// The key names as they appear in the INI file. Renaming one leaves a value stored under the old
// name unread, so its getter answers nullopt.
constexpr char kSaveLocation[] = "save_location";
constexpr char kOwnerAddress[] = "owner_address";
constexpr char kOwnAlbums[] = "own_albums";
constexpr char kWithCovers[] = "with_covers";
constexpr char kSkipSaved[] = "skip_saved";
constexpr char kAlbumsAtOnce[] = "albums_at_once";
constexpr char kGeometry[] = "window_geometry";

// Any stored value is read as text. An absent key stays nullopt rather than turning into an empty
// string.
std::optional<QString> as_text(const std::optional<QVariant>& value) {
  if (!value) return std::nullopt;
  return value->toString();
}

// A value that is no truth value (the file was edited by hand) counts as not remembered.
std::optional<bool> as_flag(const std::optional<QVariant>& value) {
  if (!value) return std::nullopt;
  // The texts are compared exactly, so "1" or "True" typed into the file give nullopt rather than
  // a flag.
  const QString text = value->toString();
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return std::nullopt;
}

}  // namespace

WindowSettings::WindowSettings() = default;

WindowSettings::WindowSettings(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

WindowSettings::~WindowSettings() = default;

// Places the file in the platform's generic configuration folder, under a folder of the program's
// own.
QString WindowSettings::user_file() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Tamberlo/tamberlo.conf");
}

std::optional<QVariant> WindowSettings::value(const char* key) const {
  // The key is checked for first, so a key never written gives nullopt rather than an invalid
  // QVariant that would read as an empty text or zero.
  if (!settings_ || !settings_->contains(QLatin1String(key))) return std::nullopt;
  return settings_->value(QLatin1String(key));
}

void WindowSettings::set_value(const char* key, const QVariant& value) {
  // With no file behind the object the value is dropped; with one, QSettings may hold it until
  // sync or destruction.
  if (settings_) settings_->setValue(QLatin1String(key), value);
}

std::optional<QString> WindowSettings::save_location() const {
  return as_text(value(kSaveLocation));
}
void WindowSettings::set_save_location(const QString& folder) { set_value(kSaveLocation, folder); }

std::optional<QString> WindowSettings::owner_address() const {
  return as_text(value(kOwnerAddress));
}
void WindowSettings::set_owner_address(const QString& address) {
  set_value(kOwnerAddress, address);
}

std::optional<bool> WindowSettings::own_albums() const { return as_flag(value(kOwnAlbums)); }
void WindowSettings::set_own_albums(bool ticked) { set_value(kOwnAlbums, ticked); }

std::optional<bool> WindowSettings::with_covers() const { return as_flag(value(kWithCovers)); }
void WindowSettings::set_with_covers(bool ticked) { set_value(kWithCovers, ticked); }

std::optional<bool> WindowSettings::skip_saved() const { return as_flag(value(kSkipSaved)); }
void WindowSettings::set_skip_saved(bool ticked) { set_value(kSkipSaved, ticked); }

std::optional<int> WindowSettings::albums_at_once() const {
  const std::optional<QVariant> stored = value(kAlbumsAtOnce);
  if (!stored) return std::nullopt;
  bool number = false;
  const int albums = stored->toString().toInt(&number);
  // The value is read through text, so a hand-written "3" still counts. "0", "abc" or anything
  // above kMostAlbumsAtOnce give nullopt, and the window keeps its own count.
  if (!number || albums < 1 || albums > kMostAlbumsAtOnce) return std::nullopt;
  return albums;
}
void WindowSettings::set_albums_at_once(int albums) { set_value(kAlbumsAtOnce, albums); }

std::optional<QByteArray> WindowSettings::geometry() const {
  const std::optional<QVariant> stored = value(kGeometry);
  if (!stored) return std::nullopt;
  // The stored bytes are handed back unchecked; the caller restoring the window judges them.
  return stored->toByteArray();
}
void WindowSettings::set_geometry(const QByteArray& geometry) { set_value(kGeometry, geometry); }

void WindowSettings::sync() {
  // Does nothing when the object remembers nothing.
  if (settings_) settings_->sync();
}

}  // namespace tamberlo
