// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "download/photo_body.h"

namespace tamberlo {

// Whether a saved photo's bytes still hold a whole picture. A JPEG is walked from its start
// marker through every segment's length up to its scan data, which must end with the end
// marker; a PNG chunk by chunk up to its end chunk; the other formats the program accepts
// (GIF, WebP, BMP) only as far as their header and last bytes tell.
enum class PhotoStructure { whole, broken };

// The same walk over bytes that come in pieces (a photo read from the disk), keeping no more
// than a few bytes of them: a photo of any size costs what a small one does.
class PhotoStructureWalk final {
 public:
  void take(std::string_view piece);
  // What the bytes taken so far are, as a whole.
  PhotoStructure result() const;

 private:
  enum class Format { undecided, jpeg, png, other };
  // Where the walk stands in a JPEG's segments or a PNG's chunks.
  enum class Step {
    marker,       // JPEG: the 0xFF that starts a marker
    marker_code,  // JPEG: fill bytes, then the marker's code
    field,        // a segment's length, or a chunk's length and type, being gathered
    skip,         // a segment's or chunk's content being passed over
    scan,         // JPEG: in the scan data, up to the end
    end_chunk,    // PNG: its end chunk is whole
    broken,
  };

  void decide();
  void walk(std::string_view bytes);
  void walk_jpeg_byte(unsigned char byte);
  void field_complete();

  PhotoBodyCheck body_;  // the first and last bytes: the format and how it ends
  std::string head_;     // the first bytes, until the format is known
  Format format_ = Format::undecided;
  Step step_ = Step::marker;
  std::string field_;             // the bytes of the length (and type) gathered so far
  std::size_t field_size_ = 0;    // how many bytes the field has
  unsigned marker_ = 0;           // the JPEG segment being walked
  bool last_chunk_ = false;       // the PNG chunk being passed over is the end chunk
  std::uint64_t skip_ = 0;        // content bytes still to pass over
  std::uint64_t scan_bytes_ = 0;  // JPEG: bytes after the scan header
};

}  // namespace tamberlo
