// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/album_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/sandbox.h"

namespace tamberlo {
namespace {

using nlohmann::json;

// The saved photo carries a file, a size and a digest; the failed one carries only the flag, a
// reason and its source.
AlbumData sample_album() {
  AlbumData data;
  data.owner = "demo";
  data.album_id = "1002";
  // The name has leading and trailing ASCII and full-width spaces, quotes, a backslash and a
  // closing script tag; the tests expect it back byte for byte.
  data.name = " 　我的 \"相册\"：春游\\</script>　 ";
  data.listed_count = 3;
  data.album_page = "http://photo.163.com/demo/#m=1&aid=1002&p=1";
  data.downloaded_at = "2026-12-13T08:00:00Z";
  AlbumPhotoData saved;
  saved.number = 1;
  saved.source = "http://img.ph.126.net//photo/demo/1002/1.jpg";
  saved.file = "1_883.jpg";
  saved.size = 204800;
  saved.sha256 = std::string(64, 'a');
  AlbumPhotoData failed;
  failed.number = 2;
  failed.source = "http://img.ph.126.net//photo/demo/1002/2.jpg";
  failed.failed = true;
  failed.reason = "服务器返回 404";
  data.photos = {saved, failed};
  return data;
}

// What the pages and other readers rely on: these names, these kinds, photos in album order.
TEST(AlbumDataTest, TheDocumentedFields) {
  const json document = json::parse(album_data_json(sample_album()));
  // format comes out as 1 although sample_album never sets it.
  EXPECT_EQ(document["format"], 1);
  EXPECT_EQ(document["owner"], "demo");
  EXPECT_EQ(document["album_id"], "1002");
  EXPECT_EQ(document["name"], " 　我的 \"相册\"：春游\\</script>　 ");
  EXPECT_EQ(document["listed_count"], 3);
  EXPECT_EQ(document["album_page"], "http://photo.163.com/demo/#m=1&aid=1002&p=1");
  EXPECT_EQ(document["downloaded_at"], "2026-12-13T08:00:00Z");
  ASSERT_EQ(document["photos"].size(), 2u);
  // This is whole-object equality: a saved photo has exactly these keys, with no failed or reason
  // key.
  EXPECT_EQ(document["photos"][0], json({{"number", 1},
                                         {"file", "1_883.jpg"},
                                         {"source", "http://img.ph.126.net//photo/demo/1002/1.jpg"},
                                         {"size", 204800},
                                         {"sha256", std::string(64, 'a')}}));
  // A failed photo has no file, size or sha256 key at all.
  EXPECT_EQ(document["photos"][1],
            json({{"number", 2},
                  {"failed", true},
                  {"reason", "服务器返回 404"},
                  {"source", "http://img.ph.126.net//photo/demo/1002/2.jpg"}}));
}

TEST(AlbumDataTest, ReadBackAsWritten) {
  test::Sandbox sandbox;
  std::error_code error;
  ASSERT_TRUE(write_album_data(sandbox.path(), sample_album(), error)) << error.message();
  // Nothing but the file itself is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 1);
  const AlbumDataFile file = read_album_data(sandbox.path());
  ASSERT_EQ(file.outcome, AlbumDataRead::read) << file.problem;
  // The comparison goes through the JSON text, so every written field takes part in it.
  EXPECT_EQ(album_data_json(file.data), album_data_json(sample_album()));
  EXPECT_EQ(file.data.photos.at(1).reason, "服务器返回 404");
  EXPECT_TRUE(file.data.photos.at(1).failed);

  // Rewritten whole.
  AlbumData fewer = sample_album();
  fewer.photos.pop_back();
  ASSERT_TRUE(write_album_data(sandbox.path(), fewer, error));
  // One photo comes back after reading: the second write replaced the list instead of adding to
  // the first.
  EXPECT_EQ(read_album_data(sandbox.path()).data.photos.size(), 1u);
}

TEST(AlbumDataTest, WhatIsNoAlbumData) {
  const std::string whole = album_data_json(sample_album());
  // Each case starts again from the whole valid document and changes one thing, so only that
  // change can cause the problem.
  const auto without = [&](const char* key) {
    json document = json::parse(whole);
    document.erase(key);
    return document.dump();
  };
  const auto with = [&](const char* key, json value) {
    json document = json::parse(whole);
    document[key] = std::move(value);
    return document.dump();
  };
  // The missing key sits inside a photo, yet the expected problem names only the key, not the
  // photo.
  json photo_without_digest = json::parse(whole);
  photo_without_digest["photos"][0].erase("sha256");
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"", "not JSON"},
      {"[1, 2]", "not JSON"},
      {whole.substr(0, whole.size() / 2), "not JSON"},
      {without("photos"), "\"photos\" is missing"},
      {without("name"), "\"name\" is missing"},
      {with("format", 2), "format 2 is not known"},
      {with("listed_count", "many"), "\"listed_count\" is of the wrong kind"},
      {with("photos", json::object()), "\"photos\" is no list"},
      {photo_without_digest.dump(), "\"sha256\" is missing"},
  };
  // Each case must fail and give exactly its problem text; the failing text is printed with any
  // mismatch.
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(parse_album_data(c.text, problem)) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

TEST(AlbumDataTest, ReadOnlyFromARegularFile) {
  test::Sandbox sandbox;
  // With no file at all the outcome is missing, not unusable; a folder in its place is unusable
  // and has its own problem text.
  EXPECT_EQ(read_album_data(sandbox.path()).outcome, AlbumDataRead::missing);
  std::filesystem::create_directory(sandbox / kAlbumDataName);
  const AlbumDataFile folder = read_album_data(sandbox.path());
  EXPECT_EQ(folder.outcome, AlbumDataRead::unusable);
  EXPECT_EQ(folder.problem, "not a regular file");
}

TEST(AlbumDataTest, UtcTimestamps) {
  using namespace std::chrono;
  const sys_days day = year{2026} / December / 13;
  // 999 ms past 08:05:09 still gives :09, so parts of a second are dropped, not rounded.
  EXPECT_EQ(utc_timestamp(day + hours{8} + minutes{5} + seconds{9} + milliseconds{999}),
            "2026-12-13T08:05:09Z");
  // Midnight of a bare day gives zero-padded fields with the seconds included.
  EXPECT_EQ(utc_timestamp(sys_days{year{1999} / January / 1}), "1999-01-01T00:00:00Z");
}

}  // namespace
}  // namespace tamberlo
