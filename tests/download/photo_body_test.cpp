// SPDX-License-Identifier: GPL-3.0-or-later
#include "download/photo_body.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace tamberlo {
namespace {

// The verdict on a whole body taken at once.
PhotoBody check_photo_body(std::string_view body) {
  // Gives the whole body to one check in a single take, so the verdict can be compared with the
  // same body fed in pieces.
  PhotoBodyCheck check;
  check.take(body);
  return check.result();
}

// Appends the value's four bytes lowest first, so 24 gives the bytes 24, 0, 0, 0.
std::string little_endian(std::uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'j') + "\xFF\xD9";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(40, 'p') +
                         std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
const std::string kGif = "GIF89a" + std::string(30, 'g') + ";";
// The count after RIFF is 4 + 20 = 24: the four bytes of WEBP plus the 20 that follow, so the body
// is exactly as long as it claims.
const std::string kWebp = "RIFF" + little_endian(4 + 20) + "WEBP" + std::string(20, 'w');
// The first field, 60, equals the whole body's length: 2 + 4 + 4 + 4 + 46 bytes.
const std::string kBmp = "BM" + little_endian(60) + little_endian(0) + little_endian(54) +
                         std::string(46, 'b');

// One parameter of the suite; its name labels the test both in failure output and in the generated
// test name.
struct BodyCase {
  const char* name;
  std::string body;
  PhotoBody expected;
};

// gtest calls PrintTo to show a parameter, so a failing case prints its name instead of its raw
// body bytes.
void PrintTo(const BodyCase& c, std::ostream* out) { *out << c.name; }

class PhotoBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(PhotoBodies, AreToldApartByTheirFormat) {
  EXPECT_EQ(check_photo_body(GetParam().body), GetParam().expected);
}

// As a body arrives in pieces of any size, only its first and last bytes kept.
TEST_P(PhotoBodies, AreToldApartTheSameWhenTheyArriveInPieces) {
  const std::string& body = GetParam().body;
  // Piece sizes of 1, 3 and 13 split headers and end markers across pieces; with 13, the 106-byte
  // jpeg ends in a 2-byte piece.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{13}}) {
    PhotoBodyCheck check;
    bool still_possible = true;
    for (std::size_t at = 0; at < body.size(); at += piece) {
      // take is called for every piece even after a refusal, because still_possible sits to the
      // right of &&; once false it stays false.
      still_possible = check.take(std::string_view(body).substr(at, piece)) && still_possible;
    }
    EXPECT_EQ(check.result(), GetParam().expected) << "pieces of " << piece;
    // size counts every byte given, refused pieces included.
    EXPECT_EQ(check.size(), body.size());
    // Refused by its leading bytes only when it is no picture.
    if (body.size() >= 14) {
      // Bodies shorter than 14 bytes may end before their leading bytes are judged, so take's
      // answers are checked only for longer ones.
      EXPECT_EQ(still_possible, GetParam().expected != PhotoBody::not_picture)
          << "pieces of " << piece;
    }
  }
}

TEST(PhotoBodyCheck, RefusesABodyOnceItsLeadingBytesAreNoPicturesAndNotBefore) {
  PhotoBodyCheck page;
  EXPECT_TRUE(page.take("<html><body"));  // 11 bytes: a bitmap's header would need 14
  // Sixteen bytes have now been seen, past the 14 a bitmap needs, so the page is refused.
  EXPECT_FALSE(page.take(">busy"));
  EXPECT_EQ(page.result(), PhotoBody::not_picture);

  PhotoBodyCheck photo;
  EXPECT_TRUE(photo.take("\xFF\xD8\xFF\xE0"));
  // A megabyte between the markers is still accepted, and the result stays incomplete until the
  // end marker comes.
  EXPECT_TRUE(photo.take(std::string(1 << 20, 'j')));
  EXPECT_EQ(photo.result(), PhotoBody::incomplete);
  EXPECT_TRUE(photo.take("\xFF\xD9"));
  EXPECT_EQ(photo.result(), PhotoBody::picture);
}

// The lambda names each test after its case, so case names must be unique and usable as test
// names.
INSTANTIATE_TEST_SUITE_P(
    Formats, PhotoBodies,
    ::testing::Values(
        BodyCase{"jpeg_whole", kJpeg, PhotoBody::picture},
        BodyCase{"jpeg_padded_after_its_end", kJpeg + std::string(3, '\0') + "\r\n",
                 PhotoBody::picture},
        BodyCase{"jpeg_padded_longer_than_its_end_marker",
                 kJpeg + std::string(40, '\0') + "\r\n" + std::string(30, ' '), PhotoBody::picture},
        BodyCase{"jpeg_cut", kJpeg.substr(0, kJpeg.size() / 2), PhotoBody::incomplete},
        BodyCase{"jpeg_ending_one_byte_short", kJpeg.substr(0, kJpeg.size() - 1),
                 PhotoBody::incomplete},
        BodyCase{"png_whole", kPng, PhotoBody::picture},
        BodyCase{"png_cut", kPng.substr(0, 30), PhotoBody::incomplete},
        BodyCase{"gif_whole", kGif, PhotoBody::picture},
        BodyCase{"gif_cut", kGif.substr(0, 20), PhotoBody::incomplete},
        BodyCase{"gif_header_alone", "GIF89a;", PhotoBody::incomplete},
        BodyCase{"webp_whole", kWebp, PhotoBody::picture},
        BodyCase{"webp_cut", kWebp.substr(0, 20), PhotoBody::incomplete},
        BodyCase{"bmp_whole", kBmp, PhotoBody::picture},
        BodyCase{"bmp_cut", kBmp.substr(0, 40), PhotoBody::incomplete},
        BodyCase{"html_page", "<html><body>busy</body></html>", PhotoBody::not_picture},
        BodyCase{"text_starting_like_a_bitmap", "BMW is not a picture", PhotoBody::not_picture},
        BodyCase{"riff_that_is_not_webp", "RIFF" + little_endian(4) + "WAVE",
                 PhotoBody::not_picture},
        BodyCase{"empty", "", PhotoBody::not_picture},
        BodyCase{"jpeg_start_alone", "\xFF\xD8", PhotoBody::not_picture}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tamberlo
