// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/covers/cover_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace tamberlo {
namespace {

// Trimmed a little below the cap, so that the next covers do not trim again one by one.
constexpr double kTrimTo = 0.9;
constexpr char kSuffix[] = ".jpg";

QFileInfoList kept_files(const QString& folder) {
  return QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files);
}

}  // namespace

// Beside the settings' "Tamberlo" folder, whatever name the application was given.
QString CoverCache::user_folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/Tamberlo/covers");
}

CoverCache::CoverCache(QString folder, std::int64_t cap_bytes)
    : folder_(std::move(folder)), cap_bytes_(cap_bytes) {}

// Addresses hold characters no file name may; their digest names the file.
QString CoverCache::file_of(const Text& cover_address) const {
  const QByteArray digest = QCryptographicHash::hash(
      QByteArray::fromRawData(cover_address.data(), static_cast<qsizetype>(cover_address.size())),
      QCryptographicHash::Sha1);
  return folder_ + QLatin1Char('/') + QString::fromLatin1(digest.toHex()) + QLatin1String(kSuffix);
}

std::optional<QByteArray> CoverCache::find(const Text& cover_address) {
  if (cover_address.empty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  QFile file(file_of(cover_address));
  if (!file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly)) return std::nullopt;
  QByteArray thumbnail = file.readAll();
  if (thumbnail.isEmpty()) return std::nullopt;
  // The modification time tells which covers were used longest ago.
  file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
  return thumbnail;
}

void CoverCache::keep(const Text& cover_address, const QByteArray& thumbnail) {
  if (cover_address.empty() || thumbnail.isEmpty()) return;
  std::lock_guard lock(mutex_);
  if (!QDir().mkpath(folder_)) return;
  if (!stored_bytes_) stored_bytes_ = measure_locked();
  const QString name = file_of(cover_address);
  const std::int64_t replaced = QFileInfo(name).exists() ? QFileInfo(name).size() : 0;
  // Written whole or not at all: a cover cut short by a crash is never shown.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(thumbnail) != thumbnail.size() ||
      !file.commit()) {
    return;
  }
  *stored_bytes_ += thumbnail.size() - replaced;
  if (*stored_bytes_ > cap_bytes_) trim_locked();
}

std::int64_t CoverCache::measure_locked() const {
  std::int64_t bytes = 0;
  for (const QFileInfo& file : kept_files(folder_)) bytes += file.size();
  return bytes;
}

void CoverCache::trim_locked() {
  QFileInfoList files = kept_files(folder_);
  std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    return a.lastModified() < b.lastModified();
  });
  std::int64_t bytes = 0;
  for (const QFileInfo& file : files) bytes += file.size();
  const auto goal = static_cast<std::int64_t>(static_cast<double>(cap_bytes_) * kTrimTo);
  for (const QFileInfo& file : files) {
    if (bytes <= goal) break;
    if (QFile::remove(file.absoluteFilePath())) bytes -= file.size();
  }
  stored_bytes_ = bytes;
}

}  // namespace tamberlo
