// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Small pictures whose structure the tests know: a JPEG of markers and segments with a few
// bytes of scan data, and a PNG of its signature and chunks.
namespace tamberlo::testing {

// A JPEG of about `size` bytes (a comment segment pads it), whole.
std::string whole_jpeg(std::size_t size = 2000);
std::string whole_png();

}  // namespace tamberlo::testing
