// SPDX-License-Identifier: GPL-3.0-or-later
// A Netscape cookies.txt as the user hands it over: the command line's check and the store's
// reader, which must agree, and a file of the store's cookies, which both must take.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "cli/cookie_file_check.h"
#include "fuzz_check.h"
#include "http/cookie_store.h"
#include "support/netscape_cookies.h"

using namespace tamberlo;

namespace {

std::string scratch_path(const char* what) {
  return "/tmp/tamberlo-fuzz-" + std::to_string(getpid()) + "-" + what;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_path("cookies.txt");
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  const Outcome<void> checked = cli::check_cookie_file(path);
  CookieStore store;
  const Outcome<void> loaded = store.load_netscape(path);
  // A file the check lets through is one the store reads.
  if (checked) FUZZ_CHECK(loaded.ok());

  for (const Cookie& cookie : store.all()) FUZZ_CHECK(!cookie.domain.starts_with('.'));

  // The store's cookies written as a cookies.txt make one the command line accepts and the store
  // reads again.
  const std::string saved = scratch_path("saved.txt");
  {
    const std::string text = test::netscape_cookie_file(store);
    std::ofstream file(saved, std::ios::binary | std::ios::trunc);
    FUZZ_CHECK(file.write(text.data(), static_cast<std::streamsize>(text.size())).flush());
  }
  CookieStore reread;
  FUZZ_CHECK(reread.load_netscape(saved).ok());
  FUZZ_CHECK(cli::check_cookie_file(saved).ok());

  std::remove(path.c_str());
  std::remove(saved.c_str());
  return 0;
}
