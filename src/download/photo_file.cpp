// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_file.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <utility>
#include <vector>

#include "download/sha256.h"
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
  staged.file_ = std::make_unique<TemporaryPhotoFile>(folder, nullptr);
  staged.file_->write_all(body);
  staged.size_ = body.size();
  // Without a digest (the system would not hash) the photo is kept without one, as the saved
  // record's older lines are.
  if (Outcome<std::string> digest = sha256_hex(body)) staged.sha256_ = std::move(digest).value();
  return staged;
}

IncomingPhoto::IncomingPhoto(std::filesystem::path folder, PartFiles* parts, std::size_t held_limit)
    : folder_(std::move(folder)), parts_(parts), held_limit_(held_limit) {}
IncomingPhoto::IncomingPhoto(IncomingPhoto&&) noexcept = default;
IncomingPhoto& IncomingPhoto::operator=(IncomingPhoto&&) noexcept = default;
IncomingPhoto::~IncomingPhoto() = default;

namespace {

// The temporary file made with what was held so far; false when it cannot take them.
bool spill(const std::filesystem::path& folder, PartFiles* parts, std::string& held,
           std::unique_ptr<TemporaryPhotoFile>& file) {
  file = std::make_unique<TemporaryPhotoFile>(folder, parts);
  const bool written = held.empty() || file->append(held);
  std::string().swap(held);
  return written;
}

}  // namespace

bool IncomingPhoto::take(std::string_view bytes) {
  if (write_failed_) return false;
  if (!check_.take(bytes)) {
    file_.reset();  // what came of it goes at once
    std::string().swap(held_);
    return false;
  }
  if (!file_ && held_.size() + bytes.size() <= held_limit_) {
    // Room for the whole limit at once: a growing body is never copied (only the pages it
    // fills are ever touched).
    if (held_.empty()) held_.reserve(held_limit_);
    held_.append(bytes);
    return true;
  }
  if (!file_) {
    hash_.update(held_);
    write_failed_ = !spill(folder_, parts_, held_, file_);
  }
  hash_.update(bytes);
  if (!write_failed_) write_failed_ = !file_->append(bytes);
  return !write_failed_;
}

StagedPhoto finish_photo(IncomingPhoto incoming) {
  StagedPhoto staged;
  staged.folder_ = std::move(incoming.folder_);
  staged.size_ = incoming.size();
  bool written = !incoming.write_failed_;
  if (written && !incoming.file_ && incoming.size() > 0) {
    // A body held in memory is hashed here, off the request's path.
    incoming.hash_.update(incoming.held_);
    written = spill(staged.folder_, incoming.parts_, incoming.held_, incoming.file_);
  }
  staged.file_ = std::move(incoming.file_);
  if (staged.file_ && written && staged.file_->finish()) {
    if (Outcome<std::string> digest = incoming.hash_.finish()) {  // as in stage_photo
      staged.sha256_ = std::move(digest).value();
    }
  }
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
      result.sha256 = std::move(staged.sha256_);
      return result;
    }
    if (result.error != std::errc::file_exists) return result;
  }
  return result;
}

SavedPhoto place_photo_as(StagedPhoto staged, const std::filesystem::path& file) {
  SavedPhoto result;
  result.path = file;
  if (!staged.file_ || !staged.file_->written()) {
    result.error = staged.file_ ? staged.file_->error() : std::make_error_code(std::errc::io_error);
    return result;
  }
  if (staged.file_->place_at(file, result.error)) {
    result.error.clear();
    result.saved = true;
    result.size = staged.size_;
    result.sha256 = std::move(staged.sha256_);
  }
  return result;
}

namespace {

// "j_R.jpg" with j and R in digits: j, or 0 for any other name.
int photo_number_of(const std::string& name) {
  if (!name.ends_with(".jpg")) return 0;
  const auto underscore = name.find('_');
  if (underscore == std::string::npos || underscore == 0 || underscore > 9) return 0;
  const std::string_view number = std::string_view(name).substr(0, underscore);
  const std::string_view suffix =
      std::string_view(name).substr(underscore + 1, name.size() - underscore - 1 - 4);
  const auto digits_only = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits_only(number) || !digits_only(suffix)) return 0;
  return std::stoi(std::string(number));
}

// Whether the two files hold the same bytes (their sizes known to be equal).
bool same_bytes(const std::filesystem::path& one, const std::filesystem::path& other) {
  std::ifstream first(one, std::ios::binary);
  std::ifstream second(other, std::ios::binary);
  if (!first || !second) return false;
  constexpr std::size_t kBlock = 65536;
  std::vector<char> a(kBlock);
  std::vector<char> b(kBlock);
  for (;;) {
    first.read(a.data(), kBlock);
    second.read(b.data(), kBlock);
    const std::streamsize got = first.gcount();
    if (got != second.gcount()) return false;
    if (!std::equal(a.begin(), a.begin() + got, b.begin())) return false;
    if (got < static_cast<std::streamsize>(kBlock)) return first.eof() && second.eof();
  }
}

}  // namespace

PhotoFilesByNumber photo_files_by_number(const std::filesystem::path& folder) {
  PhotoFilesByNumber files;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return files;
  for (const auto& entry : entries) {
    const int number = photo_number_of(entry.path().filename().string());
    if (number <= 0) continue;
    // Not through a symlink: only a file of the folder's own counts.
    if (entry.is_symlink(error) || !entry.is_regular_file(error)) continue;
    files[number].push_back(entry.path());
  }
  return files;
}

std::filesystem::path file_with_same_bytes(const std::vector<std::filesystem::path>& files,
                                           const StagedPhoto& staged) {
  if (!staged.file_ || !staged.file_->written()) return {};
  const std::filesystem::path received = staged.file_->location();
  for (const std::filesystem::path& file : files) {
    std::error_code error;
    if (std::filesystem::is_symlink(file, error)) continue;
    if (std::filesystem::file_size(file, error) != staged.size_ || error) continue;
    if (same_bytes(file, received)) return file;
  }
  return {};
}

void flush_photo_names(const std::filesystem::path& folder) {
  TemporaryPhotoFile::flush_folder(folder);
}

}  // namespace tamberlo
