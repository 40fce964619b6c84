// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>

#include "text/text.h"

// Cover thumbnails kept between fetches and between starts, one file per cover address in the
// user's cache folder, so that a second fetch of an owner shows its covers without a request.
// The folder is held under a size cap: once it is passed, the covers used longest ago go first.
// Safe to use from several threads (a stopped queue may still finish a cover while the next
// one starts).
namespace tamberlo {

class CoverCache final {
 public:
  static constexpr std::int64_t kDefaultCapBytes = 100 * 1024 * 1024;

  // "covers" in the user's cache folder (~/.cache/Tamberlo/covers on Linux).
  static QString user_folder();

  explicit CoverCache(QString folder, std::int64_t cap_bytes = kDefaultCapBytes);

  // The thumbnail kept for this address; a cover found counts as used now.
  std::optional<QByteArray> find(const Text& cover_address);
  // Keeps the thumbnail; a cover that cannot be written is simply not kept.
  void keep(const Text& cover_address, const QByteArray& thumbnail);

  const QString& folder() const { return folder_; }

 private:
  QString file_of(const Text& cover_address) const;
  std::int64_t measure_locked() const;
  void trim_locked();

  const QString folder_;
  const std::int64_t cap_bytes_;
  std::mutex mutex_;
  std::optional<std::int64_t> stored_bytes_;  // measured at the first keep
};

}  // namespace tamberlo
