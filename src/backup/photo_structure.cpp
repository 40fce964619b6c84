// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/photo_structure.h"

#include <algorithm>

namespace tamberlo {
namespace {

constexpr std::string_view kJpegStart = "\xFF\xD8\xFF";
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";
constexpr std::size_t kHeadBytes = kPngSignature.size();

std::uint32_t big_endian(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
  return value;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool stands_alone(unsigned marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

constexpr unsigned kStartOfScan = 0xDA;

}  // namespace

void PhotoStructureWalk::take(std::string_view piece) {
  body_.take(piece);
  if (format_ == Format::undecided) {
    const std::size_t wanted = std::min(kHeadBytes - head_.size(), piece.size());
    head_.append(piece.substr(0, wanted));
    piece.remove_prefix(wanted);
    if (head_.size() < kHeadBytes) return;
    decide();
  }
  walk(piece);
}

// The format by the first bytes; what of them lies past the format's signature is walked.
void PhotoStructureWalk::decide() {
  std::string_view head = head_;
  if (head.starts_with(kJpegStart)) {
    format_ = Format::jpeg;
    step_ = Step::marker;
    head.remove_prefix(2);  // after the start marker
  } else if (head.starts_with(kPngSignature)) {
    format_ = Format::png;
    step_ = Step::field;
    field_size_ = 8;  // a chunk's length and type
    head.remove_prefix(kPngSignature.size());
  } else {
    format_ = Format::other;
    head = {};
  }
  const std::string rest(head);
  head_.clear();
  walk(rest);
}

void PhotoStructureWalk::walk(std::string_view bytes) {
  while (!bytes.empty()) {
    switch (step_) {
      case Step::broken:
      case Step::end_chunk:
        return;
      case Step::scan:
        scan_bytes_ += bytes.size();
        return;
      case Step::skip: {
        const std::uint64_t passed = std::min<std::uint64_t>(skip_, bytes.size());
        skip_ -= passed;
        bytes.remove_prefix(static_cast<std::size_t>(passed));
        if (skip_ == 0) {
          if (format_ == Format::png) {
            step_ = last_chunk_ ? Step::end_chunk : Step::field;
            field_size_ = 8;
          } else {
            step_ = marker_ == kStartOfScan ? Step::scan : Step::marker;
          }
        }
        break;
      }
      case Step::field: {
        const std::size_t wanted = std::min(field_size_ - field_.size(), bytes.size());
        field_.append(bytes.substr(0, wanted));
        bytes.remove_prefix(wanted);
        if (field_.size() == field_size_) field_complete();
        break;
      }
      case Step::marker:
      case Step::marker_code:
        if (format_ != Format::jpeg) return;
        walk_jpeg_byte(static_cast<unsigned char>(bytes.front()));
        bytes.remove_prefix(1);
        break;
    }
  }
}

void PhotoStructureWalk::walk_jpeg_byte(unsigned char byte) {
  if (step_ == Step::marker) {
    step_ = byte == 0xFF ? Step::marker_code : Step::broken;
    return;
  }
  if (byte == 0xFF) return;  // any number of fill bytes may stand before a marker
  marker_ = byte;
  if (marker_ == 0x00 || marker_ == 0xD8 || marker_ == 0xD9) {
    step_ = Step::broken;  // no scan
  } else if (stands_alone(marker_)) {
    step_ = Step::marker;
  } else {
    step_ = Step::field;
    field_size_ = 2;
  }
}

void PhotoStructureWalk::field_complete() {
  const std::string field = std::move(field_);
  field_.clear();
  if (format_ == Format::png) {
    last_chunk_ = std::string_view(field).substr(4) == "IEND";
    skip_ = std::uint64_t{big_endian(std::string_view(field).substr(0, 4))} + 4;  // and its CRC
    step_ = Step::skip;
    return;
  }
  const std::uint32_t length = big_endian(field);
  if (length < 2) {
    step_ = Step::broken;
    return;
  }
  skip_ = length - 2;
  step_ = skip_ > 0 ? Step::skip : marker_ == kStartOfScan ? Step::scan : Step::marker;
}

PhotoStructure PhotoStructureWalk::result() const {
  if (format_ == Format::undecided) {
    // Fewer bytes than any signature: decided on what there is.
    PhotoStructureWalk decided = *this;
    decided.decide();
    return decided.result();
  }
  bool whole = false;
  switch (format_) {
    case Format::jpeg:
      // The scan data runs to the end marker, the image's last bytes (a host may pad after
      // it, as the download allows).
      whole = step_ == Step::scan && scan_bytes_ >= 2 && body_.result() == PhotoBody::picture;
      break;
    case Format::png:
      whole = step_ == Step::end_chunk;
      break;
    case Format::other:
    case Format::undecided:
      whole = body_.result() == PhotoBody::picture;
      break;
  }
  return whole ? PhotoStructure::whole : PhotoStructure::broken;
}

}  // namespace tamberlo
