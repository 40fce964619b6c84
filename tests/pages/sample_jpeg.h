// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// JPEG photos made on the spot with libjpeg, for the page tests and the page benchmark.
namespace tamberlo::test {

// A width x height JPEG: a colour gradient, with the seed's noise over it when `noisy` (noise
// is what makes a camera photo large: 1600 x 1200 at quality 85 comes to about 200 KB).
std::string sample_jpeg(int width, int height, int quality, unsigned seed, bool noisy);

// A small progressive JPEG of one flat grey (a few hundred bytes), in full colour resolution
// (4:4:4) when `colour`, else one grey channel: the seed of a picture bomb.
std::string progressive_jpeg(int width, int height, bool colour);

// Picture bombs made from a JPEG: the same bytes with a frame header that claims another size,
// and with its last scan given again `times` times over.
std::string with_claimed_size(std::string jpeg, int width, int height);
std::string with_last_scan_repeated(const std::string& jpeg, int times);

struct JpegDimensions {
  int width = 0;
  int height = 0;
};
// The size the JPEG's header gives; 0 x 0 when it is no JPEG.
JpegDimensions jpeg_dimensions(std::string_view jpeg);

}  // namespace tamberlo::test
