// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup/owner_manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "backup/album_manifest.h"
#include "support/sandbox.h"

namespace tamberlo {
namespace {

using nlohmann::json;

// Builds one entry whose name mixes a double quote, a closing script tag and non-ASCII text, so
// every test that writes it also checks that the writer escapes these and the reader gives them
// back unchanged.
OwnerAlbum album(std::string id, std::string folder, int place) {
  OwnerAlbum entry;
  entry.album_id = std::move(id);
  entry.name = "春游 \"</script>";
  entry.listed_count = 4;
  entry.folder = std::move(folder);
  entry.place = place;
  entry.first_seen = "2026-12-01T08:00:00Z";
  entry.last_seen = "2026-12-13T08:00:00Z";
  entry.last_backup = "2026-12-13T08:01:00Z";
  return entry;
}

// Two albums: only the second carries a missing_since time and only the first carries
// last_changes, so the written document shows both the filled and the empty form of each.
OwnerManifest sample_manifest() {
  OwnerManifest manifest;
  manifest.owner = "demo";
  manifest.albums = {album("1002", "春游4", 1), album("1003", "家人3", 2)};
  manifest.albums[1].missing_since = "2026-12-13T08:00:00Z";
  manifest.albums[0].last_changes.photos_added = 1;
  manifest.albums[0].last_changes.photos_gone = 2;
  manifest.albums[0].last_changes.renamed_from = "秋游";
  return manifest;
}

TEST(OwnerManifestTest, TheDocumentedFields) {
  const json document = json::parse(owner_manifest_json(sample_manifest()));
  EXPECT_EQ(document["format"], 1);
  EXPECT_EQ(document["owner"], "demo");
  ASSERT_EQ(document["albums"].size(), 2u);
  const json& first = document["albums"][0];
  EXPECT_EQ(first["album_id"], "1002");
  EXPECT_EQ(first["name"], "春游 \"</script>");
  EXPECT_EQ(first["listed_count"], 4);
  EXPECT_EQ(first["folder"], "春游4");
  EXPECT_EQ(first["place"], 1);
  EXPECT_EQ(first["first_seen"], "2026-12-01T08:00:00Z");
  EXPECT_EQ(first["last_seen"], "2026-12-13T08:00:00Z");
  // An album that was never missed is written with an empty missing_since string, not without the
  // key.
  EXPECT_EQ(first["missing_since"], "");
  EXPECT_EQ(first["last_backup"], "2026-12-13T08:01:00Z");
  EXPECT_EQ(first["last_changes"],
            json({{"photos_added", 1}, {"photos_gone", 2}, {"renamed_from", "秋游"}}));
  EXPECT_EQ(document["albums"][1]["missing_since"], "2026-12-13T08:00:00Z");
}

TEST(OwnerManifestTest, ReadBackAsWrittenOverAPlantedLink) {
  // The setup below needs a symbolic link, so the test is skipped where none can be made.
  TAMBERLO_SKIP_WITHOUT_SYMBOLIC_LINKS();
  test::Sandbox sandbox;
  // A link planted under the name is replaced as itself: what it points at stays untouched.
  sandbox.write_file("outside/victim.conf", "keep me");
  std::filesystem::create_directory(sandbox / "owner");
  std::filesystem::create_symlink(sandbox / "outside/victim.conf",
                                  sandbox / "owner" / kOwnerManifestName);
  // Reading through the planted link must fail as unusable: the reader does not take the linked
  // file's contents as the manifest.
  const KeptFileOutcome<OwnerManifest> planted = read_owner_manifest(sandbox / "owner");
  ASSERT_FALSE(planted.ok());
  EXPECT_EQ(planted.kind(), KeptFileFailure::unusable);

  const WriteOutcome written = write_owner_manifest(sandbox / "owner", sample_manifest());
  ASSERT_TRUE(written.ok()) << written.reason();
  EXPECT_EQ(sandbox.read_file("outside/victim.conf"), "keep me");
  const KeptFileOutcome<OwnerManifest> file = read_owner_manifest(sandbox / "owner");
  ASSERT_TRUE(file.ok()) << file.reason();
  // The two manifests are compared through their JSON text, so every written field takes part in
  // the check.
  EXPECT_EQ(owner_manifest_json(*file), owner_manifest_json(sample_manifest()));
}

TEST(OwnerManifestTest, WhatIsNoManifest) {
  const std::string whole = owner_manifest_json(sample_manifest());
  json twice = json::parse(whole);
  twice["albums"][1]["album_id"] = "1002";
  json without_folder = json::parse(whole);
  without_folder["albums"][0].erase("folder");
  json bad_place = json::parse(whole);
  bad_place["albums"][0]["place"] = "first";
  json huge_place = json::parse(whole);
  huge_place["albums"][0]["place"] = 8.8e64;
  json place_beyond_int = json::parse(whole);
  // Ten billion is a whole JSON number yet lies beyond a 32-bit int, and it is refused with the
  // same reason as the 8.8e64 above.
  place_beyond_int["albums"][0]["place"] = 10'000'000'000ll;
  // Empty text, a top-level array and a document cut in half all share one reason; the last case
  // nests 100000 arrays, so the depth limit decides and not the structure check.
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"", "不是 JSON"},
      {"[]", "不是 JSON"},
      {whole.substr(0, whole.size() / 2), "不是 JSON"},
      {R"({"format": 2, "owner": "demo", "albums": []})", "格式版本 2 无法识别"},
      {R"({"format": 1, "owner": "demo", "albums": {}})", "“albums”不是列表"},
      {twice.dump(), "相册 1002 出现两次"},
      {without_folder.dump(), "缺少“folder”"},
      {bad_place.dump(), "“place”的类型不对"},
      {huge_place.dump(), "“place”不是可用的整数"},
      {place_beyond_int.dump(), "“place”不是可用的整数"},
      {std::string(100000, '[') + std::string(100000, ']'), "嵌套过深"},
  };
  for (const auto& c : cases) {
    const Outcome<OwnerManifest> manifest = parse_owner_manifest(c.text);
    // Only the first 80 characters go into a failure message, because some cases are hundreds of
    // kilobytes long.
    ASSERT_FALSE(manifest.ok()) << c.text.substr(0, 80);
    EXPECT_EQ(manifest.reason(), c.problem) << c.text.substr(0, 80);
  }
}

// Deep nesting and a flood of small values cost the reader little before it refuses them.
TEST(OwnerManifestTest, BoundedReadersRefuseDeepAndHugeDocuments) {
  // Ten million brackets under a key that no manifest field uses, so the depth limit must stop the
  // reader whatever the key.
  const std::string deep = R"({"format": 1, "photos": )" + std::string(5'000'000, '[') +
                           std::string(5'000'000, ']') + "}";
  std::string flood = R"({"format": 1, "owner": "demo", "albums": [)";
  // 2100001 zeros in all: each value is tiny, so only their count can make the reader refuse the
  // text.
  for (int value = 0; value < 2'100'000; ++value) flood += "0,";
  flood += "0]}";
  const struct {
    const char* what;
    // References, so the multi-megabyte texts are built once and not copied into the table.
    const std::string& text;
    const char* problem;
  } cases[] = {{"deep", deep, "嵌套过深"}, {"flood", flood, "值过多"}};
  for (const auto& c : cases) {
    // Both readers get the same text and must give the same reason, so their limits are held
    // alike.
    const Outcome<AlbumManifest> album = parse_album_manifest(c.text);
    ASSERT_FALSE(album.ok()) << c.what;
    EXPECT_EQ(album.reason(), c.problem) << c.what;
    const Outcome<OwnerManifest> manifest = parse_owner_manifest(c.text);
    ASSERT_FALSE(manifest.ok()) << c.what;
    EXPECT_EQ(manifest.reason(), c.problem) << c.what;
  }
}

TEST(OwnerManifestTest, ServiceOrderThenAlbumsNoLongerListed) {
  OwnerManifest manifest;
  manifest.albums = {album("1", "a", 3), album("2", "b", 1), album("3", "c", 2),
                     album("4", "d", 0)};
  manifest.albums[1].missing_since = "2026-12-13T08:00:00Z";
  // Places 3, 1, 2 and 0 for albums 1 to 4, with album 2 no longer listed: album 3 (place 2) and
  // then album 1 (place 3) come first, then the missing album 2, and album 4 with place 0 comes
  // last, giving 3124.
  manifest.put_in_service_order();
  std::string order;
  for (const OwnerAlbum& entry : manifest.albums) order += entry.album_id;
  EXPECT_EQ(order, "3124");
}

TEST(OwnerManifestTest, ADamagedFileIsSetAsideNeverDeleted) {
  test::Sandbox sandbox;
  sandbox.write_file(kOwnerManifestName, "{damaged");
  // The set-aside name is the manifest name, a marker, and the timestamp with its dashes and
  // colons dropped.
  const auto first = set_aside_damaged_file(sandbox / kOwnerManifestName, "2026-12-13T08:00:00Z");
  ASSERT_TRUE(first.ok()) << first.reason();
  EXPECT_EQ(first->filename(), "owner.json.damaged-20261213T080000Z");
  sandbox.write_file(kOwnerManifestName, "{damaged again");
  // The same timestamp again: the first set-aside file already holds that name, so a -2 suffix is
  // added rather than overwriting it.
  const auto second = set_aside_damaged_file(sandbox / kOwnerManifestName, "2026-12-13T08:00:00Z");
  ASSERT_TRUE(second.ok()) << second.reason();
  EXPECT_EQ(second->filename(), "owner.json.damaged-20261213T080000Z-2");
  EXPECT_EQ(sandbox.read_file("owner.json.damaged-20261213T080000Z"), "{damaged");
  EXPECT_EQ(sandbox.read_file("owner.json.damaged-20261213T080000Z-2"), "{damaged again");
  // The damaged file is moved away and not copied, so the next read finds no manifest.
  EXPECT_FALSE(std::filesystem::exists(sandbox / kOwnerManifestName));
}

}  // namespace
}  // namespace tamberlo
