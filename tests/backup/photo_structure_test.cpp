// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/photo_structure.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "test_pictures.h"

namespace tamberlo {
namespace {

// The verdict on a whole file taken at once.
PhotoStructure check_photo_structure(std::string_view bytes) {
  // One take of the whole text, so these cases check the verdict with no split at all.
  PhotoStructureWalk walk;
  walk.take(bytes);
  return walk.result();
}

using testing::whole_jpeg;
using testing::whole_png;

struct StructureCase {
  const char* what;
  std::string bytes;
  PhotoStructure expected;
};

// Returns a copy with one byte changed; the argument is taken by value, so the shared picture
// stays intact for later cases.
std::string with_byte(std::string bytes, std::size_t at, char value) {
  bytes.replace(at, 1, 1, value);
  return bytes;
}

TEST(PhotoStructureTest, Table) {
  const std::string jpeg = whole_jpeg();
  const std::string png = whole_png();
  // The comment segment's length stands at 2 + 18 + 69 + 13 + 2 (its marker).
  const std::size_t comment_length = 2 + 18 + 69 + 13 + 2;
  // Offset 20 lies just past the start marker and the first segment (2 + 18), where the next
  // marker belongs; 0x7F as the comment's high length byte gives a length above 32000 in a
  // 2000-byte picture, while a high byte of 0 and a low byte of 1 give length 1; offset 8 of the
  // PNG is the top byte of the first chunk's length, so 0x10 there makes that length exceed 268
  // million; the last 12 PNG bytes are the whole empty end chunk.
  const StructureCase cases[] = {
      {"a whole JPEG", jpeg, PhotoStructure::whole},
      {"a whole JPEG, padded after its end", jpeg + std::string("\r\n\0", 3),
       PhotoStructure::whole},
      {"a JPEG cut short in its scan data", jpeg.substr(0, jpeg.size() - 5),
       PhotoStructure::broken},
      {"a JPEG cut short in a segment", jpeg.substr(0, 60), PhotoStructure::broken},
      {"a JPEG whose segment length runs past its end", with_byte(jpeg, comment_length, '\x7F'),
       PhotoStructure::broken},
      {"a JPEG whose segment length is below two",
       with_byte(with_byte(jpeg, comment_length, '\0'), comment_length + 1, '\x01'),
       PhotoStructure::broken},
      {"a JPEG with a byte between its segments where a marker belongs", with_byte(jpeg, 20, 'x'),
       PhotoStructure::broken},
      {"a JPEG without scan data", jpeg.substr(0, 20) + "\xFF\xD9", PhotoStructure::broken},
      {"a JPEG's end marker changed", with_byte(jpeg, jpeg.size() - 1, '\0'),
       PhotoStructure::broken},
      {"a whole PNG", png, PhotoStructure::whole},
      {"a PNG without its end chunk", png.substr(0, png.size() - 12), PhotoStructure::broken},
      {"a PNG whose chunk length runs past its end", with_byte(png, 8, '\x10'),
       PhotoStructure::broken},
      {"a whole GIF", std::string("GIF89a") + std::string(20, '\x01') + ";", PhotoStructure::whole},
      {"a GIF without its trailer", std::string("GIF89a") + std::string(20, '\x01'),
       PhotoStructure::broken},
      {"an HTML page", "<html><body>error</body></html>", PhotoStructure::broken},
      {"nothing", "", PhotoStructure::broken},
  };
  // An empty text never reaches take() in the split loop, so a walk that is given nothing must
  // itself report broken.
  for (const StructureCase& c : cases) {
    EXPECT_EQ(check_photo_structure(c.bytes), c.expected) << c.what;
    // Read from the disk the bytes come in pieces, split anywhere: the walk is the same.
    for (const std::size_t piece : {1u, 2u, 7u, 100u}) {
      PhotoStructureWalk walk;
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        walk.take(std::string_view(c.bytes).substr(at, piece));
      }
      EXPECT_EQ(walk.result(), c.expected) << c.what << ", in pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace tamberlo
