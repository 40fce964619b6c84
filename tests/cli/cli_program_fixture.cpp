// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_program_fixture.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

#include "support/sample_service_environment.h"

namespace tamberlo::cli {

namespace fs = std::filesystem;

// What the download keeps beside the photos: the record and the album data in every album
// folder, the pages to browse the backup in them and in the owner folder, and owner.json there.
bool kept_beside_the_photos(std::string_view name) {
  // Names are compared whole, so a photo file whose name only contains one of these is still
  // counted as a photo.
  for (const std::string_view kept : {".tamberlo-saved-photos", "album.json", "owner.json", "index.html",
                                      ".thumbnails", ".tamberlo-pages.css", ".tamberlo-pages.js"}) {
    if (name == kept) return true;
  }
  return false;
}

// The sample service is one for the whole test program, so it is reset before every test that sets
// its faults or reads its received requests.
void CliProgramTest::SetUp() { test::reset_sample_service(); }

sample::SampleService& CliProgramTest::service() { return test::sample_service(); }

testing::ChildResult CliProgramTest::run(std::vector<std::string> arguments,
                                         const testing::ChildOptions& options) {
  return run_via(service(), std::move(arguments), options);
}

testing::ChildResult CliProgramTest::run_via(const sample::SampleService& through,
                                             std::vector<std::string> arguments,
                                             const testing::ChildOptions& options) {
  // The proxy goes after whatever arguments the test gave.
  arguments.push_back("--proxy");
  arguments.push_back(through.proxy_url());
  return testing::run_child(TAMBERLO_CLI_PROGRAM, arguments, options);
}

bool CliProgramTest::any_request_to(std::string_view host) const {
  const auto requests = service().received();
  return std::any_of(requests.begin(), requests.end(),
                     [host](const auto& request) { return request.host == host; });
}

std::vector<std::string> CliProgramTest::names_in(const fs::path& folder, bool with_record) {
  std::vector<std::string> names;
  // A missing folder, or a path that is a file, gives an empty list instead of letting
  // directory_iterator throw.
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (with_record || !kept_beside_the_photos(name)) names.push_back(name);
  }
  // Sorted, because directory order is up to the file system and tests compare against fixed
  // lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string CliProgramTest::file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened yields an empty iterator range, hence an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool CliProgramTest::all_photo_names(const std::vector<std::string>& names) {
  // regex_match must cover the whole name, as in "12_3.jpg"; an empty list passes, since all_of
  // holds for no elements.
  static const std::regex photo_name(R"([0-9]+_[0-9]+\.jpg)");
  return std::all_of(names.begin(), names.end(),
                     [](const std::string& name) { return std::regex_match(name, photo_name); });
}

std::string CliProgramTest::logged_in_cookie_file() {
  httplib::Client client("127.0.0.1", service().port());
  const auto answer =
      client.Post("/login", "user=tester&password=" + service().fixture().login_password,
                  "application/x-www-form-urlencoded");
  if (!answer) return {};
  for (const auto& [name, value] : answer->headers) {
    if (name == "Set-Cookie" && value.starts_with("NTES_SESS=")) {
      // For "NTES_SESS=abc; Path=/", the semicolon is at 13, so substr(10, 3) gives "abc"; without
      // a semicolon, npos - 10 takes the rest of the value.
      const std::string session = value.substr(10, value.find(';') - 10);
      // A cookies.txt line: domain, subdomains, path, secure, expiry 0, name, value; the
      // #HttpOnly_ prefix keeps the HttpOnly mark.
      return "# Netscape HTTP Cookie "
             "File\n#HttpOnly_.photo.163.com\tTRUE\t/\tFALSE\t0\tNTES_SESS\t" +
             session + "\n";
    }
  }
  // No session cookie in the answer also gives empty, which callers assert against.
  return {};
}

}  // namespace tamberlo::cli
