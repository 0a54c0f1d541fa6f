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
// Pixel memory all the surfaces of one file load may take together.
inline constexpr std::int64_t kLoadSurfaceBudget = std::int64_t{512} << 20;

}  // namespace morvane::platform
