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

}  // namespace morvane::platform
