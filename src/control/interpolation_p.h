// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The interpolation of 32-bpp images for each Quality.
#pragma once

#include <cstdint>

#include "control/interpolation_modes.h"
#include "control/morvane.h"
#include "platform/gdiplus.h"

namespace morvane {

// The table of mode names follows the platform's numbering.
static_assert([] {
  for (std::size_t m = 0; m < kInterpolationModes.size(); ++m) {
    if (kInterpolationModes[m].mode != static_cast<std::int32_t>(m)) return false;
  }
  return true;
}());
static_assert(kInterpolationModes[platform::gdiplus::InterpolationModeNearestNeighbor].token ==
              "nearest");
static_assert(kInterpolationModes[platform::gdiplus::InterpolationModeHighQualityBicubic].token ==
              "hq-bicubic");
static_assert(kInterpolationModes.size() ==
              platform::gdiplus::InterpolationModeHighQualityBicubic + 1);

// Low is nearest neighbour, Medium high-quality bilinear, High high-quality bicubic; any other
// value is taken as Low.
constexpr std::int32_t InterpolationFor(std::int32_t quality) {
  namespace gdiplus = platform::gdiplus;
  switch (quality) {
    case mvqMedium:
      return gdiplus::InterpolationModeHighQualityBilinear;
    case mvqHigh:
      return gdiplus::InterpolationModeHighQualityBicubic;
    default:
      return gdiplus::InterpolationModeNearestNeighbor;
  }
}

}  // namespace morvane
