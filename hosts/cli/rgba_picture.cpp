// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "cli/rgba_picture.h"

#include <algorithm>

namespace morvane::cli {

// Recovers colour and transparency from one drawing made over black and over white. For each pixel
// the difference between the two gives the alpha, and the black version divided by that alpha
// gives the colour. The colour bytes change places on the way, from blue first to red first.
RgbaPicture PictureFromBlackAndWhite(const cDIB& on_black, const cDIB& on_white) {
  const std::int32_t width = on_black.Width(), height = on_black.Height();
  if (on_black.BPP() != 32 || on_white.BPP() != 32 || on_white.Width() != width ||
      on_white.Height() != height) {
    return {};
  }
  RgbaPicture picture{width, height,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  const platform::PixelView black = on_black.View(), white = on_white.View();
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* b = black.Row(y);
    const std::uint8_t* w = white.Row(y);
    std::uint8_t* dest = picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (std::int32_t x = 0; x < width; ++x, b += 4, w += 4, dest += 4) {
      // Over black a blend leaves alpha x colour, over white that plus (1 - alpha) x 255.
      int spread = 0;
      // Sums the alpha each channel suggests. Red at alpha 128 leaves 128,0,0 over black and
      // 255,127,127 over white: spread is 384 and alpha 128.
      for (int c = 0; c < 3; ++c) spread += 255 - (w[c] - b[c]);
      const int alpha = std::clamp((spread + 1) / 3, 0, 255);
      for (int c = 0; c < 3; ++c) {
        // alpha / 2 rounds the division, min caps rounding overshoot, and alpha 0 must not divide.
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
