// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/album_manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/sandbox.h"

namespace tamberlo {
namespace {

using nlohmann::json;

// Builds the one album every test here starts from, so changing it changes what they compare. The
// name has full-width and ASCII spaces at both ends, quotes, a backslash and a closing script tag.
// It holds one saved photo with file, size and digest, and one failed photo with only a source and
// a reason.
AlbumManifest sample_album() {
  AlbumManifest data;
  data.owner = "demo";
  data.album_id = "1002";
  data.name = " 　我的 \"相册\"：春游\\</script>　 ";
  data.listed_count = 3;
  data.album_page = "http://photo.163.com/demo/#m=1&aid=1002&p=1";
  data.downloaded_at = "2026-12-13T08:00:00Z";
  AlbumManifestPhoto saved;
  saved.number = 1;
  saved.source = "http://img.ph.126.net//photo/demo/1002/1.jpg";
  saved.file = "1_883.jpg";
  saved.size = 204800;
  // 64 characters is the length of a SHA-256 digest in hex; what the characters are never matters
  // to these tests.
  saved.sha256 = std::string(64, 'a');
  AlbumManifestPhoto failed;
  failed.number = 2;
  failed.source = "http://img.ph.126.net//photo/demo/1002/2.jpg";
  // A failed photo gets no file, size or digest, so its written entry holds only number, failed,
  // reason and source.
  failed.failed = true;
  failed.reason = "服务器返回 404";
  data.photos = {saved, failed};
  return data;
}

// What the pages and other readers rely on: these names, these kinds, photos in album order.
TEST(AlbumManifestTest, TheDocumentedFields) {
  // The text is parsed back so each field is compared by value and JSON kind, not by spacing or
  // key order.
  const json document = json::parse(album_manifest_json(sample_album()));
  // The format number is written as 1; WhatIsNoAlbumData shows a 2 refused.
  EXPECT_EQ(document["format"], 1);
  EXPECT_EQ(document["owner"], "demo");
  EXPECT_EQ(document["album_id"], "1002");
  // The name must come back unchanged, spaces and escapes included, so the writer trims nothing.
  EXPECT_EQ(document["name"], " 　我的 \"相册\"：春游\\</script>　 ");
  EXPECT_EQ(document["listed_count"], 3);
  EXPECT_EQ(document["album_page"], "http://photo.163.com/demo/#m=1&aid=1002&p=1");
  EXPECT_EQ(document["downloaded_at"], "2026-12-13T08:00:00Z");
  ASSERT_EQ(document["photos"].size(), 2u);
  // Comparing whole objects also proves no other keys are written for a saved photo, such as a
  // false failed flag or an empty reason.
  EXPECT_EQ(document["photos"][0], json({{"number", 1},
                                         {"file", "1_883.jpg"},
                                         {"source", "http://img.ph.126.net//photo/demo/1002/1.jpg"},
                                         {"size", 204800},
                                         {"sha256", std::string(64, 'a')}}));
  // Likewise a failed photo has no file, size or sha256 key at all, not empty ones.
  EXPECT_EQ(document["photos"][1],
            json({{"number", 2},
                  {"failed", true},
                  {"reason", "服务器返回 404"},
                  {"source", "http://img.ph.126.net//photo/demo/1002/2.jpg"}}));
}

TEST(AlbumManifestTest, ReadBackAsWritten) {
  test::Sandbox sandbox;
  // The writer and reader take the album folder; the file inside it is named kAlbumManifestName.
  const WriteOutcome written = write_album_manifest(sandbox.path(), sample_album());
  // Streaming reason() into the assertion shows why the write failed.
  ASSERT_TRUE(written.ok()) << written.reason();
  // Nothing but the file itself is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.path()), {}), 1);
  // A KeptFileOutcome is dereferenced for the manifest once ok() holds; on failure it carries a
  // kind as well as a reason.
  const KeptFileOutcome<AlbumManifest> file = read_album_manifest(sandbox.path());
  ASSERT_TRUE(file.ok()) << file.reason();
  // Equal serialized text on both sides means every written field survived the round trip.
  EXPECT_EQ(album_manifest_json(*file), album_manifest_json(sample_album()));
  EXPECT_EQ(file->photos.at(1).reason, "服务器返回 404");
  EXPECT_TRUE(file->photos.at(1).failed);

  // Rewritten whole.
  AlbumManifest fewer = sample_album();
  // Writing again with the failed photo dropped must replace the file whole, not merge with it;
  // reading back one photo proves that.
  fewer.photos.pop_back();
  ASSERT_TRUE(write_album_manifest(sandbox.path(), fewer).ok());
  const KeptFileOutcome<AlbumManifest> again = read_album_manifest(sandbox.path());
  ASSERT_TRUE(again.ok()) << again.reason();
  EXPECT_EQ(again->photos.size(), 1u);
}

// Each case is text parse_album_manifest must refuse, paired with the exact reason shown to the
// user.
TEST(AlbumManifestTest, WhatIsNoAlbumData) {
  const std::string whole = album_manifest_json(sample_album());
  // Both helpers start from a fresh parse of the valid document, so each case differs from good
  // data in one key only.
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
  // Only the first photo loses its digest: a saved photo without sha256 is refused, not taken as a
  // failed one.
  json photo_without_digest = json::parse(whole);
  photo_without_digest["photos"][0].erase("sha256");
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"", "不是 JSON"},
      {"[1, 2]", "不是 JSON"},
      {whole.substr(0, whole.size() / 2), "不是 JSON"},
      {without("photos"), "缺少“photos”"},
      {without("name"), "缺少“name”"},
      {with("format", 2), "格式版本 2 无法识别"},
      {with("listed_count", "many"), "“listed_count”的类型不对"},
      // Numbers a planted file may hold that no cast can take safely.
      {with("listed_count", 8.8e64), "“listed_count”不是可用的整数"},
      {with("listed_count", 1.5), "“listed_count”不是可用的整数"},
      {with("listed_count", 18446744073709551615ull), "“listed_count”不是可用的整数"},
      {with("format", -1e300), "“format”不是可用的整数"},
      {with("photos", json::object()), "“photos”不是列表"},
      {photo_without_digest.dump(), "缺少“sha256”"},
  };
  // The empty string, a JSON array and a document cut in half all get the same reason. Floats, a
  // fraction and integers beyond range get "not a usable integer", apart from the wrong-type
  // reason a string gets.
  for (const auto& c : cases) {
    // Parsing works on text alone, with no file involved.
    const Outcome<AlbumManifest> data = parse_album_manifest(c.text);
    // ASSERT stops the loop at the first case accepted, and the streamed text names it.
    ASSERT_FALSE(data.ok()) << c.text;
    EXPECT_EQ(data.reason(), c.problem) << c.text;
  }
}

// Fields a later version adds are passed over; what the service told of a photo and when it
// stopped naming it come back as written.
TEST(AlbumManifestTest, UnknownFieldsPassedOverServiceFactsKept) {
  // Starts from valid output and adds keys the reader does not know, at the top and in a photo,
  // beside description, width, height, last_seen and path, which it does know.
  json document = json::parse(album_manifest_json(sample_album()));
  document["later"] = {{"anything", {1, 2}}};
  document["photos"][0]["extra"] = true;
  document["photos"][0]["description"] = "<b>春游</b>";
  document["photos"][0]["width"] = 96;
  document["photos"][0]["height"] = 64;
  document["photos"][0]["last_seen"] = "2026-12-01T08:00:00Z";
  document["photos"][0]["path"] = "/photo/demo/1002/1.jpg";
  // Unknown keys are passed over; parsing still succeeds.
  const Outcome<AlbumManifest> data = parse_album_manifest(document.dump());
  ASSERT_TRUE(data.ok()) << data.reason();
  const AlbumManifestPhoto& photo = data->photos.at(0);
  EXPECT_EQ(photo.description, "<b>春游</b>");
  EXPECT_EQ(photo.width, 96);
  EXPECT_EQ(photo.height, 64);
  // A photo with last_seen set counts as gone from the service.
  EXPECT_TRUE(photo.gone_from_service());
  // With path present, photo_identity returns it instead of deriving one from source.
  EXPECT_EQ(photo_identity(photo), "/photo/demo/1002/1.jpg");
  // Written back, the facts stay; a photo the service still names has no mark.
  const json again = json::parse(album_manifest_json(*data));
  EXPECT_EQ(again["photos"][0]["description"], "<b>春游</b>");
  EXPECT_EQ(again["photos"][0]["last_seen"], "2026-12-01T08:00:00Z");
  // The second photo had no last_seen, and none is written for it, not even an empty string.
  EXPECT_FALSE(again["photos"][1].contains("last_seen"));
}

// A photo of an album.json written before the path was kept is known by its address's path,
// whichever image host gave it.
TEST(AlbumManifestTest, PhotoIdentityFromEitherHostsAddress) {
  // Each address maps to its identity: the double slash after the host and a numbered host name
  // both reduce to the same path.
  const struct {
    const char* source;
    const char* identity;
  } cases[] = {
      {"http://img.ph.126.net//photo/demo/1002/1.jpg", "/photo/demo/1002/1.jpg"},
      {"http://img1.ph.126.net/photo/demo/1002/1.jpg", "/photo/demo/1002/1.jpg"},
      {"", ""},
  };
  // No path is set here, so the identity comes from source alone; an empty source gives an empty
  // identity.
  for (const auto& c : cases) {
    AlbumManifestPhoto photo;
    photo.source = c.source;
    EXPECT_EQ(photo_identity(photo), c.identity) << c.source;
  }
}

// A photo's file is read as one name in the album folder by every reader (pages, check):
// anything that could lead out of it makes the file no album data.
TEST(AlbumManifestTest, RefusesPhotoEntriesThatCouldLeadOutOfTheFolder) {
  // Replaces the first photo of otherwise valid data, so each case fails for that one entry.
  const auto with_photo = [](json photo) {
    json document = json::parse(album_manifest_json(sample_album()));
    document["photos"][0] = std::move(photo);
    return document.dump();
  };
  // Builds a saved entry with the given number and file name and valid size and digest.
  const auto photo = [](json number, const char* file) {
    return json({{"number", std::move(number)},
                 {"file", file},
                 {"size", 1},
                 {"sha256", std::string(64, 'a')}});
  };
  // A parent-folder path, a backslash, a bare "..", a drive-prefixed Windows name and a control
  // character are all refused with the photo's number in the reason. A number too large for the
  // field and 0 are both refused as no number, and a missing number as a missing key. Bytes that
  // are not UTF-8 inside a string make the text "not JSON".
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {with_photo(photo(1, "../../outside.jpg")), "第1张照片的文件名不可用"},
      {with_photo(photo(1, "sub\\inside.jpg")), "第1张照片的文件名不可用"},
      {with_photo(photo(1, "..")), "第1张照片的文件名不可用"},
      {with_photo(photo(1, "C:photo.jpg")), "第1张照片的文件名不可用"},
      {with_photo(photo(1, "tab\there.jpg")), "第1张照片的文件名不可用"},
      {with_photo(photo(99999999999, "big.jpg")), "照片条目没有编号"},
      {with_photo(photo(0, "zero.jpg")), "照片条目没有编号"},
      {with_photo(json({{"file", "no-number.jpg"}})), "缺少“number”"},
      {"{\"format\": 1, \"name\": \"\xff\xfe\", \"photos\": []}", "不是 JSON"},
  };
  // ASSERT ends the loop at the first case accepted.
  for (const auto& c : cases) {
    const Outcome<AlbumManifest> data = parse_album_manifest(c.text);
    ASSERT_FALSE(data.ok()) << c.text;
    EXPECT_EQ(data.reason(), c.problem) << c.text;
  }
  // Spaces, URL punctuation, non-ASCII letters and a leading dot still make a plain name.
  for (const char* name : {"1_ab12.jpg", "a b#c?%.jpg", "家人.jpeg", ".hidden.jpg"}) {
    EXPECT_TRUE(is_plain_file_name(name)) << name;
  }
}

TEST(AlbumManifestTest, ReadOnlyFromARegularFile) {
  test::Sandbox sandbox;
  // With no manifest yet, the kind is missing, a kind apart from unusable.
  const KeptFileOutcome<AlbumManifest> none = read_album_manifest(sandbox.path());
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.kind(), KeptFileFailure::missing);
  // A directory under the manifest's name is unusable, with the reason "not a regular file".
  std::filesystem::create_directory(sandbox / kAlbumManifestName);
  const KeptFileOutcome<AlbumManifest> folder = read_album_manifest(sandbox.path());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.kind(), KeptFileFailure::unusable);
  EXPECT_EQ(folder.reason(), "不是普通文件");
}

TEST(AlbumManifestTest, UtcTimestamps) {
  using namespace std::chrono;
  const sys_days day = year{2026} / December / 13;
  // Milliseconds are dropped, not rounded: 08:05:09.999 gives seconds 09.
  EXPECT_EQ(utc_timestamp(day + hours{8} + minutes{5} + seconds{9} + milliseconds{999}),
            "2026-12-13T08:05:09Z");
  // A bare day gives midnight with the Z suffix.
  EXPECT_EQ(utc_timestamp(sys_days{year{1999} / January / 1}), "1999-01-01T00:00:00Z");
}

}  // namespace
}  // namespace tamberlo
