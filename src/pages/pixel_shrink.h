// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

// A decoded picture brought down to a thumbnail's size.
namespace tamberlo::pages {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows of width * 3 bytes
};

// Shrinks by averaging every source pixel into the target pixels it overlaps (a box filter with
// fractional edges), which keeps fine detail calm instead of sparkling. A picture no larger than
// the size asked for is kept as it is.
Pixels shrink(const Pixels& source, int width, int height);

}  // namespace tamberlo::pages
