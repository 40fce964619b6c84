// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_file.h"

#include <chrono>
#include <random>

#include "download/temporary_photo_file.h"

namespace tamberlo {
namespace {

// Bounded, so a folder crowded with every suffix of one number cannot hold the batch forever.
constexpr int kNameDraws = 64;

}  // namespace

SuffixSource clock_suffix_source() {
  return [] {
    // Seeded afresh for every photo from the clock, as the names have always been drawn.
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::mt19937 generator(static_cast<std::mt19937::result_type>(now));
    return std::uniform_int_distribution<int>(1, 2000)(generator);
  };
}

std::string photo_file_name(int photo_number, int suffix) {
  return std::to_string(photo_number) + "_" + std::to_string(suffix) + ".jpg";
}

StagedPhoto::StagedPhoto() = default;
StagedPhoto::StagedPhoto(StagedPhoto&&) noexcept = default;
StagedPhoto& StagedPhoto::operator=(StagedPhoto&&) noexcept = default;
StagedPhoto::~StagedPhoto() = default;

StagedPhoto stage_photo(const std::filesystem::path& folder, std::string_view body) {
  StagedPhoto staged;
  staged.folder_ = folder;
  staged.file_ = std::make_unique<TemporaryPhotoFile>(folder);
  staged.file_->write_all(body);
  staged.size_ = body.size();
  return staged;
}

SavedPhoto place_photo(StagedPhoto staged, int photo_number, const SuffixSource& draw_suffix) {
  SavedPhoto result;
  result.path = staged.folder_ / photo_file_name(photo_number, draw_suffix());
  if (!staged.file_ || !staged.file_->written()) {
    result.error = staged.file_ ? staged.file_->error() : std::make_error_code(std::errc::io_error);
    return result;
  }
  for (int draw = 0; draw < kNameDraws; ++draw) {
    if (draw > 0) result.path = staged.folder_ / photo_file_name(photo_number, draw_suffix());
    if (staged.file_->place_at(result.path, result.error)) {
      result.error.clear();
      result.saved = true;
      result.size = staged.size_;
      return result;
    }
    if (result.error != std::errc::file_exists) return result;
  }
  return result;
}

void flush_photo_names(const std::filesystem::path& folder) {
  TemporaryPhotoFile::flush_folder(folder);
}

SavedPhoto save_photo(const std::filesystem::path& folder, int photo_number, std::string_view body,
                      const SuffixSource& draw_suffix) {
  SavedPhoto saved = place_photo(stage_photo(folder, body), photo_number, draw_suffix);
  if (saved.saved) flush_photo_names(folder);
  return saved;
}

}  // namespace tamberlo
