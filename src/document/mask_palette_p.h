// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The colour table of every image's mask bitmap.
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

// Entry 0 black and entry 1 white: a mask bit of 1 draws white, 0 black.
inline constexpr std::array<std::uint8_t, 8> kMaskPalette = {0, 0, 0, 0, 255, 255, 255, 0};

}  // namespace morvane
