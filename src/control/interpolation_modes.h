// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// The interpolation modes of 32-bpp drawing (cImage::Render's iQuality, the control's
// InterpolationMode), by number: the word a command line takes for each and its name for a
// person. Hosts that offer a choice of mode read this table and nothing else.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace morvane {

struct InterpolationModeName {
  std::int32_t mode;
  std::string_view token;  // lower case, for command lines
  std::string_view name;   // for menus
};

// In mode order: kInterpolationModes[m].mode == m.
inline constexpr std::array<InterpolationModeName, 8> kInterpolationModes = {{
    {0, "default", "Default"},
    {1, "low", "Low quality"},
    {2, "high", "High quality"},
    {3, "bilinear", "Bilinear"},
    {4, "bicubic", "Bicubic"},
    {5, "nearest", "Nearest neighbour"},
    {6, "hq-bilinear", "High-quality bilinear"},
    {7, "hq-bicubic", "High-quality bicubic"},
}};

}  // namespace morvane
