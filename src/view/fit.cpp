// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "view/fit.h"

#include <optional>

#include "host/numeric.h"

namespace morvane::view {

using host::Checked;
using host::RoundToInteger;

Placement FitImage(std::int32_t image_width, std::int32_t image_height, std::int32_t left,
                   std::int32_t top, std::int32_t width, std::int32_t height) {
  Placement p;
  if (image_width > width || image_height > height) {
    // Single-precision ratios; a division by zero leaves its ratio at 0, as the runtime leaves
    // a variable whose assignment failed.
    const float rx =
        image_width != 0 ? static_cast<float>(width) / static_cast<float>(image_width) : 0;
    const float ry =
        image_height != 0 ? static_cast<float>(height) / static_cast<float>(image_height) : 0;
    // The tighter side takes the box size exactly. An image of 200x100 in a 50x50 box has ratios
    // 0.25 and 0.5, so it becomes 50 wide and 25 high.
    if (rx < ry) {
      p.width = width;
      p.height = RoundToInteger<std::int32_t>(double{rx} * image_height).value_or(0);
    } else {
      p.height = height;
      p.width = RoundToInteger<std::int32_t>(double{ry} * image_width).value_or(0);
    }
  } else {
    p.width = image_width;
    p.height = image_height;
  }
  // The division truncates: 25 spare pixels leave 12 before the image.
  p.x = Checked<std::int32_t>(std::int64_t{left} + (std::int64_t{width} - p.width) / 2).value_or(0);
  p.y =
      Checked<std::int32_t>(std::int64_t{top} + (std::int64_t{height} - p.height) / 2).value_or(0);
  return p;
}

}  // namespace morvane::view
