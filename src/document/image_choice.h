// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Which image of a file to show at a given size, as desktops choose: scaling down looks better
// than scaling up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "morvane/platform/export.h"

namespace morvane {

struct ImageShape {
  std::int32_t width;
  std::int32_t height;
  std::int32_t bpp;
};

// The file-order indices of images, best first, for a target of target x target pixels: the
// images at least that wide and high, smallest first, then the others, largest first; among
// equal sizes the greater depth, then file order. The first is the one to use.
MORVANE_EXPORT std::vector<std::size_t> RankImagesForSize(std::span<const ImageShape> images,
                                                          std::int32_t target);

}  // namespace morvane
