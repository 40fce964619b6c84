// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "sample-service/sample_service.h"
#include "support/sandbox.h"

// The built tamberlo-cli against the sample album service (one for the whole test program),
// run as a user would run it, with a scratch folder to save into.
namespace tamberlo::cli {

inline const std::string kDemo = "http://photo.163.com/demo/";
inline const std::string kTravel = "http://photo.163.com/travel/#m=0&p=1";

class CliProgramTest : public ::testing::Test {
 public:
  // The entries of one folder (album folders, or the photo files of an album), by name;
  // what the download keeps beside the photos (record, album data, pages) only when asked for.
  static std::vector<std::string> names_in(const std::filesystem::path& folder,
                                           bool with_record = false);
  static bool all_photo_names(const std::vector<std::string>& names);
  // A file's whole bytes; empty when it cannot be read.
  static std::string file_text(const std::filesystem::path& file);
  static sample::SampleService& service();

 protected:
  void SetUp() override;

  // The program with these arguments, through the sample service as its proxy.
  testing::ChildResult run(std::vector<std::string> arguments,
                           const testing::ChildOptions& options = {});
  // The same through another sample service (one the owner changed albums on, say).
  testing::ChildResult run_via(const sample::SampleService& through,
                               std::vector<std::string> arguments,
                               const testing::ChildOptions& options = {});
  bool any_request_to(std::string_view host) const;
  // A real login at the service: the session cookie it sets, in cookies.txt form.
  std::string logged_in_cookie_file();

  test::Sandbox sandbox;
};

}  // namespace tamberlo::cli
