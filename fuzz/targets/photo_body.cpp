// SPDX-License-Identifier: GPL-3.0-or-later
// What an image host answers in place of a photo.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "download/photo_body.h"
#include "fuzz_check.h"

using namespace tamberlo;

namespace {

// The first bytes every accepted format begins with (JPEG, PNG, GIF, WebP's RIFF, BMP).
bool has_picture_lead(std::string_view body) {
  return body.starts_with("\xFF\xD8") || body.starts_with("\x89PNG") ||
         body.starts_with("GIF8") || body.starts_with("RIFF") || body.starts_with("BM");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  PhotoBodyCheck check;
  check.take(body);
  const PhotoBody verdict = check.result();
  FUZZ_CHECK(verdict == PhotoBody::picture || verdict == PhotoBody::not_picture ||
             verdict == PhotoBody::incomplete);
  if (!has_picture_lead(body)) FUZZ_CHECK(verdict == PhotoBody::not_picture);
  return 0;
}
