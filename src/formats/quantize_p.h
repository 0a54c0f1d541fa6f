// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Colour reduction for palette bitmaps: a picture's opaque pixels to at most a given number of
// colours. A picture with few enough colours keeps them exactly; else median cut (the box of
// colours with the widest channel is split at its median pixel, until there are enough boxes;
// each box's colour is the mean of its pixels), then each pixel takes its nearest colour, with
// Floyd-Steinberg error diffusion when asked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "formats/icon_writer.h"

namespace morvane::formats {

using Rgb = std::array<std::uint8_t, 3>;

// A pixel with alpha below this is transparent in a bitmap with a mask.
inline constexpr std::uint8_t kOpaqueAlpha = 128;

struct IndexedPicture {
  std::vector<Rgb> palette;           // at most the colours asked for
  std::vector<std::uint8_t> indices;  // a pixel each, rows from the top
  std::vector<bool> transparent;      // a pixel each: alpha below kOpaqueAlpha
};

// The picture in at most colours colours (2 to 256). When it has transparent pixels, one of the
// colours is black, and they take it: a bitmap's transparent pixels are black under the mask.
[[nodiscard]] IndexedPicture Quantize(platform::ConstPixelView rgba, std::int32_t colours,
                                      Dither dither);

// The picture in black and white: a pixel is white when its luminance is half or more.
[[nodiscard]] IndexedPicture Threshold(platform::ConstPixelView rgba);

}  // namespace morvane::formats
