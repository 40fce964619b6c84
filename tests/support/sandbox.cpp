// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sandbox.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace tamberlo::test {

// Draws new names until create_directory makes a folder, so path_ is always a folder this Sandbox
// created; other filesystem errors throw.
Sandbox::Sandbox() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    std::ostringstream name;
    name << "tamberlo-test-" << std::hex << random() << random();
    path_ = base / name.str();
    // create_directory is false when the folder was there already: pick another name.
    if (std::filesystem::create_directory(path_)) break;
  }
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

bool symbolic_links_work() {
  // Probed once per process, on the first call; the link's target need not exist.
  static const bool work = [] {
    const Sandbox probe;
    std::error_code error;
    std::filesystem::create_symlink("target", probe / "link", error);
    return !error;
  }();
  return work;
}

void Sandbox::write_file(std::string_view relative, std::string_view bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  // trunc replaces any earlier content of the file.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Sandbox::read_file(std::string_view relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  // A missing file and an empty one both give "".
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace tamberlo::test
