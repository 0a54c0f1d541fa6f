// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Limits on surfaces. No real icon or cursor file comes near them; a hostile file that claims
// more is refused before any memory is committed.
#pragma once

#include <cstdint>

namespace morvane::platform {

// Longest side of a bitmap, in pixels.
inline constexpr std::int32_t kMaxSurfaceSide = 32767;
// Largest pixel array of one bitmap (8192 x 8192 at 32 bpp).
inline constexpr std::int64_t kMaxSurfaceBytes = std::int64_t{256} << 20;
// Pixel memory all the surfaces of one file load may take together. The fuzz build sets a
// smaller one (in MiB), so that a run spends its time and memory on inputs, not on the pages of
// surfaces that hostile files fill to the budget.
#ifdef MORVANE_LOAD_SURFACE_BUDGET_MIB
inline constexpr std::int64_t kLoadSurfaceBudget = std::int64_t{MORVANE_LOAD_SURFACE_BUDGET_MIB}
                                                   << 20;
#else
inline constexpr std::int64_t kLoadSurfaceBudget = std::int64_t{512} << 20;
#endif

// Whether a bitmap of this shape can be made, memory allowing: kInvalid for a depth other than
// 1, 4, 8, 16, 24 and 32 or a side that is not positive, kTooLarge for a side or pixel array
// past the limits above.
enum class SurfaceShape { kFits, kInvalid, kTooLarge };
constexpr SurfaceShape CheckSurfaceShape(std::int64_t width, std::int64_t height,
                                         std::int64_t bpp) {
  if ((bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) || width <= 0 ||
      height <= 0) {
    return SurfaceShape::kInvalid;
  }
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide ||
      (width * bpp + 31) / 32 * 4 * height > kMaxSurfaceBytes) {
    return SurfaceShape::kTooLarge;
  }
  return SurfaceShape::kFits;
}

}  // namespace morvane::platform
