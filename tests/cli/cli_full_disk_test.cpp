// SPDX-License-Identifier: GPL-3.0-or-later
// A backup run that fills the disk: it stops there and says why, instead of fetching every
// remaining photo only to fail to keep it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_program_fixture.h"

namespace tamberlo::cli {
namespace {

using testing::ChildResult;

// The program run with a small memory file system mounted on the save location, in a mount
// namespace of its own (nothing outside it sees the mount).
ChildResult run_on_small_disk(const std::filesystem::path& save, const std::string& size,
                              std::vector<std::string> arguments) {
  std::string command = "mount -t tmpfs -o size=" + size + " none '" + save.string() +
                        "' || exit 97; exec \"$0\" \"$@\"";
  std::vector<std::string> wrapped{"-rm", "/bin/sh", "-c", command, TAMBERLO_CLI_PROGRAM};
  wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
  return testing::run_child("/usr/bin/unshare", wrapped);
}

TEST_F(CliProgramTest, AFullDiskStopsTheBatchAndSaysWhy) {
  const ChildResult probe = run_on_small_disk(sandbox.path(), "40k", {"--version"});
  if (probe.exit_status != 0) {
    GTEST_SKIP() << "no mount namespace for a small file system here: " << probe.err;
  }
  service().clear_received();

  const ChildResult result =
      run_on_small_disk(sandbox.path(), "40k",
                        {"download", kTravel, "--jobs", "2", "--out", sandbox.path().string(),
                         "--proxy", service().proxy_url()});

  EXPECT_EQ(result.exit_status, 1) << result.out << result.err;
  EXPECT_NE(result.out.find("磁盘空间不足\n"), std::string::npos) << result.out;
  const auto stop = result.out.find("磁盘空间不足，下载停止：其余的照片不再下载\n");
  EXPECT_NE(stop, std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("磁盘空间不足，下载停止", stop + 1), std::string::npos) << "told once";
  EXPECT_NE(result.out.find("-------下载结束，未能全部保存"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("；磁盘空间不足，下载已停止"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("准备下载相册《海边日落》"), std::string::npos)
      << "no album begins after the stop\n"
      << result.out;
  // The owner has 26 photos; with two albums at once at most one photo each is in flight
  // when the disk fills.
  const auto requests = service().received();
  const auto photos = std::count_if(requests.begin(), requests.end(), [](const auto& r) {
    return r.host == service().hosts().primary_image;
  });
  EXPECT_LT(photos, 16) << result.out;
}

}  // namespace
}  // namespace tamberlo::cli
