// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/rgba_picture.h"

#include <algorithm>

namespace morvane::cli {

RgbaPicture PictureFromBlackAndWhite(const std::uint8_t* on_black, const std::uint8_t* on_white,
                                     std::int32_t width, std::int32_t height, std::int32_t stride) {
  RgbaPicture picture{width, height,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::int32_t y = 0; y < height; ++y) {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(height - 1 - y) * stride;
    const std::uint8_t* b = on_black + row;
    const std::uint8_t* w = on_white + row;
    std::uint8_t* dest = picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (std::int32_t x = 0; x < width; ++x, b += 4, w += 4, dest += 4) {
      // Over black a blend leaves alpha x colour, over white that plus (1 - alpha) x 255.
      int spread = 0;
      for (int c = 0; c < 3; ++c) spread += 255 - (w[c] - b[c]);
      const int alpha = std::clamp((spread + 1) / 3, 0, 255);
      for (int c = 0; c < 3; ++c) {
        dest[2 - c] =
            alpha == 0 ? 0
                       : static_cast<std::uint8_t>(std::min(255, (b[c] * 255 + alpha / 2) / alpha));
      }
      dest[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return picture;
}

}  // namespace morvane::cli
