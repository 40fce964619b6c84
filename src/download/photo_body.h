// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether the bytes an image host answered are a whole picture. A status of 200 says nothing of
// the body: a host can answer an HTML page, or a connection without a length can end half-way
// through a photo and still look like a finished answer.
namespace tamberlo {

enum class PhotoBody {
  picture,      // JPEG, PNG, GIF, WebP or BMP, whole as far as its format tells
  not_picture,  // none of those formats by its leading bytes
  incomplete,   // one of those formats, cut short
};

// The same check on a body that arrives in pieces, keeping only its first and last bytes, so a
// body of any length costs no more memory than a short one. The leading bytes tell at once
// whether it can be a picture; whether it is whole is known once it has ended.
class PhotoBodyCheck final {
 public:
  // The next bytes; false once the leading bytes are none of the formats' (the rest need not
  // be looked at).
  bool take(std::string_view bytes);
  // What the body taken so far is, as a whole.
  PhotoBody result() const;
  std::uint64_t size() const { return size_; }

 private:
  std::string head_;               // the first bytes, as many as the formats' headers need
  std::string tail_;               // the last bytes taken
  std::string content_tail_;       // the last bytes before the padding that ends the body, if any
  std::uint64_t content_end_ = 0;  // where that padding starts
  std::uint64_t size_ = 0;
};

}  // namespace tamberlo
