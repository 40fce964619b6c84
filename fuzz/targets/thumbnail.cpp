// SPDX-License-Identifier: GPL-3.0-or-later
// A photo from the service, made into the album pages' thumbnails with limits of what a thumbnail
// may cost in force.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "pages/thumbnail.h"

using namespace tamberlo::pages;

namespace {

// The pages' limits made small, so that every input stays cheap: the same checks refuse what a
// header claims beyond them.
constexpr ThumbnailLimits kFuzzLimits{1e5, 20, 2L << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view photo(reinterpret_cast<const char*>(data), size);
  Thumbnails made;
  std::string problem;
  const ThumbnailOutcome outcome = make_thumbnails(photo, made, problem, nullptr, kFuzzLimits);
  // Nothing asked it to stop.
  FUZZ_CHECK(outcome != ThumbnailOutcome::stopped);
  if (!looks_like_jpeg(photo)) FUZZ_CHECK(outcome == ThumbnailOutcome::not_jpeg);
  if (outcome == ThumbnailOutcome::refused) FUZZ_CHECK(!problem.empty());
  if (outcome == ThumbnailOutcome::made) {
    FUZZ_CHECK(looks_like_jpeg(made.normal) && looks_like_jpeg(made.sharp));
  } else {
    FUZZ_CHECK(made.normal.empty() && made.sharp.empty());
  }
  return 0;
}
