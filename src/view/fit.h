// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The fit rule of a thumbnail: an image larger than its box in either direction is scaled down
// to fit, keeping its proportions; a smaller one is drawn at its own size, never enlarged. The
// result is centred in the box, an odd spare pixel going to the right or bottom.
#pragma once

#include <cstdint>

namespace morvane::view {

struct Placement {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

Placement FitImage(std::int32_t image_width, std::int32_t image_height, std::int32_t left,
                   std::int32_t top, std::int32_t width, std::int32_t height);

}  // namespace morvane::view
