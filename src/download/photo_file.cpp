// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_file.h"

#include <algorithm>
#include <chrono>
#include <fstream>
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

namespace {

bool is_name_of_photo(const std::string& name, int photo_number) {
  const std::string prefix = std::to_string(photo_number) + "_";
  if (!name.starts_with(prefix) || !name.ends_with(".jpg")) return false;
  const std::string_view suffix =
      std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4);
  return !suffix.empty() && suffix.find_first_not_of("0123456789") == std::string_view::npos;
}

bool holds_bytes(const std::filesystem::path& file, std::string_view body) {
  std::ifstream in(file, std::ios::binary);
  char buffer[65536];
  while (!body.empty()) {
    const auto wanted = static_cast<std::streamsize>(std::min(body.size(), sizeof buffer));
    if (!in.read(buffer, wanted)) return false;
    if (std::string_view(buffer, static_cast<std::size_t>(wanted)) !=
        body.substr(0, static_cast<std::size_t>(wanted))) {
      return false;
    }
    body.remove_prefix(static_cast<std::size_t>(wanted));
  }
  return in.peek() == std::char_traits<char>::eof();
}

}  // namespace

std::filesystem::path same_photo_in_folder(const std::filesystem::path& folder, int photo_number,
                                           std::string_view body) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return {};
  for (const auto& entry : entries) {
    if (!is_name_of_photo(entry.path().filename().string(), photo_number)) continue;
    // Not through a symlink: only a file of the folder's own counts.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    if (entry.file_size(error) != body.size() || error) continue;
    if (holds_bytes(entry.path(), body)) return entry.path();
  }
  return {};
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
