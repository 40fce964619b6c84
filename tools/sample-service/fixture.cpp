// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "sample-service/sample_service.h"
#include "sample-service/service_state.h"

namespace tamberlo::sample {
namespace {

using Access = Album::Access;

// Builds an album of photo_count default-constructed photos with the given access and password.
// The password stays empty unless it is passed, and check_fixture rejects an empty password on an
// Access::password album.
Album album(std::string id, std::string name, int photo_count, Access access = Access::open,
            std::string password = {}) {
  Album result;
  result.id = std::move(id);
  result.name_utf8 = std::move(name);
  result.photos.resize(static_cast<std::size_t>(photo_count));
  result.access = access;
  result.password = std::move(password);
  return result;
}

// Every parsing and checking error goes through here, so messages read like "fixture:
// owners[0].albums[2].id: a text is expected", with the JSON location in the middle.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error("fixture: " + where + ": " + what);
}

// Rejects a value that is not an object, and any key outside allowed, so a misspelt key fails
// instead of being ignored. It does not require any key; callers check required keys themselves.
void only_keys(const nlohmann::json& object, const std::set<std::string>& allowed,
               const std::string& where) {
  if (!object.is_object()) fail(where, "an object is expected");
  for (const auto& [key, value] : object.items()) {
    if (!allowed.contains(key)) fail(where, "unknown key \"" + key + "\"");
  }
}

// Accepts a string, or an integer turned into decimal text, so "id": 1001 and "id": "1001" give
// the same id. Any other JSON type fails.
std::string text_of(const nlohmann::json& value, const std::string& where) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  // fail is [[noreturn]], so no return is needed after it.
  fail(where, "a text is expected");
}

// Accepts only JSON integers from 0 through 1 << 30 (1073741824). That bound keeps the get<int>
// below in range. Floats, negatives and numeric strings fail.
int number_of(const nlohmann::json& value, const std::string& where) {
  if (!value.is_number_integer() || value.get<long long>() < 0 ||
      value.get<long long>() > 1 << 30) {
    fail(where, "a whole number from 0 is expected");
  }
  return value.get<int>();
}

// Only "id" is required. Unknown keys fail, and every other key falls back to empty text, no
// photos, or the Album defaults.
Album album_from_json(const nlohmann::json& object, const std::string& where) {
  only_keys(
      object,
      {"id", "name", "photos", "photo_size", "listed_count", "access", "password", "placeholder"},
      where);
  Album result;
  if (!object.contains("id")) fail(where, "\"id\" is missing");
  result.id = text_of(object["id"], where + ".id");
  // A missing name gives an empty name.
  result.name_utf8 = object.contains("name") ? text_of(object["name"], where + ".name") : "";
  // The default size applies to photos given as a count and to listed photos without their own
  // "size".
  int default_size =
      object.contains("photo_size") ? number_of(object["photo_size"], where + ".photo_size") : 0;
  if (object.contains("photos")) {
    const auto& photos = object["photos"];
    // For example, {"photos": 3, "photo_size": 500} gives three photos of 500 bytes each, with no
    // path or entry.
    if (photos.is_number_integer()) {
      result.photos.resize(static_cast<std::size_t>(number_of(photos, where + ".photos")));
      for (auto& photo : result.photos) photo.size_bytes = default_size;
    } else if (photos.is_array()) {
      // In the list form, each entry may give path, entry and size, and nothing else.
      for (std::size_t i = 0; i < photos.size(); ++i) {
        std::string at = where + ".photos[" + std::to_string(i) + "]";
        only_keys(photos[i], {"path", "size", "entry"}, at);
        Photo photo;
        if (photos[i].contains("path")) photo.path = text_of(photos[i]["path"], at + ".path");
        if (photos[i].contains("entry")) photo.entry = text_of(photos[i]["entry"], at + ".entry");
        photo.size_bytes =
            photos[i].contains("size") ? number_of(photos[i]["size"], at + ".size") : default_size;
        result.photos.push_back(std::move(photo));
      }
    } else {
      fail(where + ".photos", "a count or a list of photos is expected");
    }
  }
  // When "listed_count" is absent, the Album's own default stays in place.
  if (object.contains("listed_count")) {
    result.listed_count = number_of(object["listed_count"], where + ".listed_count");
  }
  // Matching is exact, so "Open" or "LOGIN" fail.
  if (object.contains("access")) {
    std::string access = text_of(object["access"], where + ".access");
    if (access == "open") {
      result.access = Access::open;
    } else if (access == "login") {
      result.access = Access::login;
    } else if (access == "password") {
      result.access = Access::password;
    } else {
      fail(where + ".access", "\"open\", \"login\" or \"password\" is expected");
    }
  }
  // The password is read whatever the access is. Only Access::password albums are required to have
  // one.
  if (object.contains("password"))
    result.password = text_of(object["password"], where + ".password");
  if (object.contains("placeholder")) {
    // Must be a JSON boolean; "true" as a string or 1 fails.
    if (!object["placeholder"].is_boolean())
      fail(where + ".placeholder", "true or false is expected");
    result.placeholder = object["placeholder"].get<bool>();
  }
  return result;
}

}  // namespace

// Throws at the first broken rule. Accounts must be non-empty, made only of ASCII letters, digits,
// "_", "-" and ".", and unique. Album ids must be non-empty, made only of digits, and unique
// across all owners. Password albums need a non-empty password.
void check_fixture(const Fixture& fixture) {
  std::set<std::string> accounts;
  std::set<std::string> ids;
  for (const Owner& owner : fixture.owners) {
    const std::string where = "owner \"" + owner.account + "\"";
    if (owner.account.empty() ||
        owner.account.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789_-.") != std::string::npos) {
      fail(where, "an account is made of letters, digits, \"_\", \"-\" and \".\"");
    }
    // set::insert gives false in .second when the account was already present, which marks a
    // duplicate.
    if (!accounts.insert(owner.account).second) fail(where, "the account is given twice");
    for (const Album& album : owner.albums) {
      const std::string at = where + ", album \"" + album.id + "\"";
      if (album.id.empty() || album.id.find_first_not_of("0123456789") != std::string::npos) {
        fail(at, "an album id is made of digits");
      }
      // ids is shared by all owners, so album "1001" under two different owners fails too.
      if (!ids.insert(album.id).second) fail(at, "the album id is given twice");
      if (album.access == Access::password && album.password.empty()) {
        fail(at, "an album behind a password needs \"password\"");
      }
    }
  }
}

Fixture Fixture::demo() {
  Fixture fixture;
  // demo's albums use ids 1001 to 1007, travel's 2001 to 2005, and hidden's 3001 and 3002, so each
  // id appears once, as check_fixture requires.
  Owner demo{"demo", {}};
  demo.albums.push_back(album("1001", "春游", 5));
  // Blanks at both ends, an inner blank and a full-width colon: the folder name drops them.
  demo.albums.push_back(album("1002", " \u3000我的 相册：春游\u3000 ", 4));
  demo.albums.push_back(album("1003", "家人相册", 3, Access::password, "1234"));
  demo.albums.push_back(album("1004", "同学聚会", 6, Access::login));
  Album old_photos = album("1005", "旧照片", 4);
  // The placeholder flag is set after construction, because the album helper has no parameter for
  // it.
  old_photos.placeholder = true;
  demo.albums.push_back(old_photos);
  // Every character that a folder name cannot hold.
  demo.albums.push_back(album("1006", "路上\\/:*?\"<>|风景", 3));
  // More photos than the album list gives.
  Album graduation = album("1007", "毕业典礼", 7);
  // Seven photos exist but five are listed, so two photos lie beyond the listed count.
  graduation.listed_count = 5;
  demo.albums.push_back(graduation);
  fixture.owners.push_back(std::move(demo));

  Owner travel{"travel", {}};
  travel.albums.push_back(album("2001", "西藏之旅", 8));
  travel.albums.push_back(album("2002", "北京 2012", 6));
  travel.albums.push_back(album("2003", "海边日落", 3));
  travel.albums.push_back(album("2004", "云南", 5));
  travel.albums.push_back(album("2005", "丽江古城", 4));
  fixture.owners.push_back(std::move(travel));
  // Has a home page and an album list, with nothing in it.
  fixture.owners.push_back(Owner{"newcomer", {}});
  // Every album needs the login or a password.
  Owner hidden{"hidden", {}};
  hidden.albums.push_back(album("3001", "私人收藏", 4, Access::login));
  hidden.albums.push_back(album("3002", "日记", 3, Access::password, "5678"));
  fixture.owners.push_back(std::move(hidden));
  return fixture;
}

namespace {

// Searches every owner in order and returns the first album with this id. It stores that owner's
// account in the out parameter. When no album matches, it throws and leaves account unchanged.
Album& album_with_id(Fixture& fixture, const std::string& id, std::string& account) {
  for (Owner& owner : fixture.owners) {
    for (Album& album : owner.albums) {
      if (album.id != id) continue;
      account = owner.account;
      return album;
    }
  }
  throw std::runtime_error("owner changes: no album " + id);
}

// Paths and pictures fixed where they are now, so a photo deleted before them moves none.
void fix_photos_in_place(Album& album, const std::string& account) {
  // Each empty path and zero picture is filled from the photo's 1-based position at call time. For
  // example, the third photo gets default_photo_path(account, id, 3) and picture 3. Values already
  // set stay as they are.
  for (std::size_t at = 0; at < album.photos.size(); ++at) {
    Photo& photo = album.photos[at];
    if (photo.path.empty()) photo.path = default_photo_path(account, album.id, static_cast<int>(at + 1));
    if (photo.picture == 0) photo.picture = static_cast<int>(at + 1);
  }
}

// The listed count, set or following the photos, moved with them.
void change_listed_count(Album& album, int by) {
  // A negative listed count is left alone. A set count moves by `by` and is clamped at 0, so
  // deleting from an album listed as 0 keeps 0.
  if (album.listed_count >= 0) album.listed_count = std::max(0, album.listed_count + by);
}

}  // namespace

// Deletions run first, then additions, then renames. Deletions apply one after another, so
// deleting photo 2 twice from a five-photo album removes the original photos 2 and 3. A failing
// change throws, and the changes before it stay applied.
void apply_owner_changes(Fixture& fixture, const OwnerChanges& changes) {
  std::string account;
  for (const auto& [id, number] : changes.photo_deleted) {
    Album& album = album_with_id(fixture, id, account);
    // Numbers are 1-based; 0, or anything above the photo count, throws.
    if (number < 1 || number > static_cast<int>(album.photos.size())) {
      throw std::runtime_error("owner changes: album " + id + " has no photo " +
                               std::to_string(number));
    }
    // Paths and pictures are fixed before the erase so later photos keep their own. For example,
    // after deleting photo 2 of 4, the old photo 3 still has picture 3 and its path ending in 3,
    // although it now sits at position 2.
    fix_photos_in_place(album, account);
    album.photos.erase(album.photos.begin() + (number - 1));
    change_listed_count(album, -1);
  }
  for (const std::string& id : changes.photo_added_to) {
    Album& album = album_with_id(fixture, id, account);
    fix_photos_in_place(album, account);
    // A name no photo of the album had, its picture one none had either.
    int picture = 0;
    // The highest picture after fixing is used. An album with pictures 1, 3 and 4 (photo 2
    // deleted) gets picture 5, not 4, so no picture repeats.
    for (const Photo& photo : album.photos) picture = std::max(picture, photo.picture);
    Photo added;
    added.picture = picture + 1;
    added.path = default_photo_path(account, album.id, added.picture);
    // The new photo copies the last photo's size. In an empty album it keeps Photo's default size.
    if (!album.photos.empty()) added.size_bytes = album.photos.back().size_bytes;
    album.photos.push_back(std::move(added));
    change_listed_count(album, +1);
  }
  for (const auto& [id, name] : changes.renamed) {
    // A rename changes only name_utf8; the name itself is not checked.
    album_with_id(fixture, id, account).name_utf8 = name;
  }
}

// One owner "bench" with album 9001, in which every photo is photo_size bytes.
Fixture Fixture::bench(int photo_count, int photo_size) {
  Fixture fixture;
  Owner owner{"bench", {}};
  Album bench_album = album("9001", "bench", photo_count);
  for (Photo& photo : bench_album.photos) photo.size_bytes = photo_size;
  owner.albums.push_back(std::move(bench_album));
  fixture.owners.push_back(std::move(owner));
  return fixture;
}

// One owner "many" with album_count albums of three photos each, named "相册1", "相册2" and so on. A
// count of 0 or less gives no albums, and the reserve is clamped to 0.
Fixture Fixture::large_owner(int album_count) {
  Fixture fixture;
  Owner owner{"many", {}};
  owner.albums.reserve(static_cast<std::size_t>(std::max(album_count, 0)));
  // Ids start above every other fixture's, so the owner can join any of them.
  for (int number = 1; number <= album_count; ++number) {
    owner.albums.push_back(
        album(std::to_string(500000 + number), "相册" + std::to_string(number), 3));
  }
  fixture.owners.push_back(std::move(owner));
  return fixture;
}

// Parse errors are rethrown as runtime_error. Fields missing from the JSON keep the Fixture
// defaults, and check_fixture runs on the result, so parsed data meets the same rules as built-in
// data.
Fixture Fixture::from_json(const std::string& json_text) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(json_text);
  } catch (const nlohmann::json::parse_error& error) {
    throw std::runtime_error(std::string("fixture: not JSON: ") + error.what());
  }
  // This also fails when the top level is not an object.
  only_keys(root, {"owners", "newest_version", "login_password"}, "top level");
  Fixture fixture;
  if (root.contains("newest_version")) {
    fixture.newest_version = text_of(root["newest_version"], "newest_version");
  }
  if (root.contains("login_password")) {
    fixture.login_password = text_of(root["login_password"], "login_password");
  }
  // "owners" is required, but an empty list is accepted.
  if (!root.contains("owners") || !root["owners"].is_array()) {
    fail("owners", "a list of owners is expected");
  }
  for (std::size_t i = 0; i < root["owners"].size(); ++i) {
    const auto& object = root["owners"][i];
    const std::string where = "owners[" + std::to_string(i) + "]";
    only_keys(object, {"account", "albums"}, where);
    Owner owner;
    if (!object.contains("account")) fail(where, "\"account\" is missing");
    owner.account = text_of(object["account"], where + ".account");
    // "albums" is optional, so an owner without it has no albums.
    if (object.contains("albums")) {
      if (!object["albums"].is_array()) fail(where + ".albums", "a list of albums is expected");
      for (std::size_t j = 0; j < object["albums"].size(); ++j) {
        owner.albums.push_back(
            album_from_json(object["albums"][j], where + ".albums[" + std::to_string(j) + "]"));
      }
    }
    fixture.owners.push_back(std::move(owner));
  }
  // The checks run only after every owner is read, so duplicates across owners are found.
  check_fixture(fixture);
  return fixture;
}

}  // namespace tamberlo::sample
