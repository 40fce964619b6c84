// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the backup the browser tests (tests/pages/browser) walk through, and its pages:
//   pages_browser_fixture OWNER_FOLDER
// The folder is made anew. The browser tests' album (with a hostile name; its seventh photo
// saved at a known time) and sixty small albums, so the owner's page holds more covers than a
// window shows.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "pages/backup_fixture.h"
#include "pages/backup_pages.h"
#include "text/utf8_path.h"

namespace {

using tamberlo::test::write_album;
namespace fs = std::filesystem;

// 2020-05-01T10:20:30Z: the time the browser test expects the viewer to tell for photo 7.
constexpr std::chrono::sys_seconds kPhotoSevenSaved{std::chrono::seconds{1588328430}};

void write_backup(const fs::path& owner) {
  const fs::path family = write_album(
      owner, {"家人 #1 100%", "<script>alert(1)</script>", tamberlo::test::browser_album_photos()});
  fs::last_write_time(
      family / "7_x.jpg",
      fs::file_time_type::clock::from_sys(
          std::chrono::time_point_cast<std::chrono::system_clock::duration>(kPhotoSevenSaved)));
  for (int album = 1; album <= 60; ++album) {
    const std::string name = "旅行 " + std::to_string(album);
    write_album(owner, {name, name, {{1, "1_a.jpg", "", 320, 240}}});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pages_browser_fixture OWNER_FOLDER\n";
    return 2;
  }
  const fs::path owner = tamberlo::path_from_utf8(argv[1]);
  fs::remove_all(owner);
  fs::create_directories(owner);
  write_backup(owner);
  const tamberlo::pages::PagesReport report = tamberlo::pages::make_backup_pages(owner);
  if (!report.complete()) {
    std::cerr << "the pages of " << argv[1] << " were not all written\n";
    return 1;
  }
  return 0;
}
