// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The interpolation of 32-bpp images for each Quality.
#pragma once

#include <cstdint>

#include "control/morvane.h"
#include "platform/gdiplus.h"

namespace morvane {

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
