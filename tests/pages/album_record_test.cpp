// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/album_record.h"

#include <gtest/gtest.h>

#include <string>

namespace tamberlo::pages {
namespace {

// The JSON carries keys the record does not know ("later", "extra"), which must be passed over
// rather than fail the read; photo 2 has no file but is marked failed, and that is accepted.
TEST(AlbumRecord, ReadsTheAlbumAndItsPhotosInOrderPassingOverUnknownFields) {
  const std::string json = R"({
    "format": 1, "owner": "someone", "album_id": "42", "name": "<b>家人</b>",
    "listed_count": 3, "album_page": "http://photo.163.com/someone/#m=1&aid=42",
    "downloaded_at": "2026-12-13T08:00:00Z", "later": {"anything": [1, 2]},
    "photos": [
      {"number": 1, "file": "1_ab12.jpg", "source": "http://x/1", "size": 10, "sha256": "00"},
      {"number": 2, "failed": true, "reason": "HTTP 404", "source": "http://x/2"},
      {"number": 3, "file": "3 #?%.png", "extra": true}
    ]})";
  AlbumRecord record;
  std::string problem;
  // ASSERT so the checks below never read a half-filled record; on failure the problem text is
  // printed.
  ASSERT_EQ(parse_album_record(json, record, problem), RecordRead::read) << problem;
  EXPECT_EQ(record.owner, "someone");
  EXPECT_EQ(record.album_id, "42");
  EXPECT_EQ(record.name, "<b>家人</b>");
  EXPECT_EQ(record.listed_count, 3);
  EXPECT_EQ(record.downloaded_at, "2026-12-13T08:00:00Z");
  // ASSERT because the indexes 0 to 2 below would otherwise run past the vector.
  ASSERT_EQ(record.photos.size(), 3u);
  EXPECT_EQ(record.photos[0].number, 1);
  EXPECT_EQ(record.photos[0].file, "1_ab12.jpg");
  EXPECT_FALSE(record.photos[0].failed);
  EXPECT_TRUE(record.photos[1].failed);
  EXPECT_EQ(record.photos[1].reason, "HTTP 404");
  // Spaces, '#', '?' and '%' in a file name are kept as written, since they do not make a name
  // unplain.
  EXPECT_EQ(record.photos[2].file, "3 #?%.png");
}

TEST(AlbumRecord, RefusesWhatIsNotTheProgramsAlbumData) {
  // Each case must be refused: empty or non-JSON text, a top level that is no object, truncated
  // JSON, a format other than 1 or none, photos missing or not an array, a photo without a number,
  // a photo with neither file nor failed mark, names that climb out, hold a backslash, are "..",
  // or start with a drive, a number beyond int range, and bytes that are not UTF-8.
  const char* const cases[] = {
      "",
      "not json",
      "[1, 2]",
      R"({"format": 1, "name": "cut short", "photos": [)",
      R"({"format": 2, "photos": []})",
      R"({"name": "no format", "photos": []})",
      R"({"format": 1, "name": "no photos"})",
      R"({"format": 1, "photos": {"1": "a.jpg"}})",
      R"({"format": 1, "photos": [{"file": "no-number.jpg"}]})",
      R"({"format": 1, "photos": [{"number": 1}]})",
      R"({"format": 1, "photos": [{"number": 1, "file": "../../outside.jpg"}]})",
      R"({"format": 1, "photos": [{"number": 1, "file": "sub\\inside.jpg"}]})",
      R"({"format": 1, "photos": [{"number": 1, "file": ".."}]})",
      R"({"format": 1, "photos": [{"number": 1, "file": "C:photo.jpg"}]})",
      R"({"format": 1, "photos": [{"number": 99999999999, "file": "big.jpg"}]})",
      "{\"format\": 1, \"name\": \"\xff\xfe\", \"photos\": []}",  // no UTF-8
  };
  for (const char* json : cases) {
    AlbumRecord record;
    std::string problem;
    EXPECT_EQ(parse_album_record(json, record, problem), RecordRead::broken) << json;
    // A refusal must always say why, so a broken record is never silent.
    EXPECT_FALSE(problem.empty()) << json;
  }
}

TEST(AlbumRecord, PlainFileNames) {
  for (const char* name : {"1_ab12.jpg", "a b#c?%.jpg", "家人.jpeg", ".hidden.jpg"}) {
    EXPECT_TRUE(is_plain_file_name(name)) << name;
  }
  // Refused: empty, "." and "..", either slash, a drive-letter prefix and a control character such
  // as a tab.
  for (const char* name : {"", ".", "..", "a/b.jpg", "a\\b.jpg", "c:x.jpg", "tab\there.jpg"}) {
    EXPECT_FALSE(is_plain_file_name(name)) << name;
  }
}

}  // namespace
}  // namespace tamberlo::pages
