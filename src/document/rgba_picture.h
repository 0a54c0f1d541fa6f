// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
// Pictures of an image with its transparency, as hosts hand them on (PNG files, toolkit images,
// thumbnails): rows from the top, red, green, blue and alpha bytes, not premultiplied.
#pragma once

#include <cstdint>
#include <vector>

#include "morvane/document/image.h"
#include "morvane/platform/export.h"

namespace morvane {

struct RgbaPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width x height x 4
};

// The image at its own size: a 32-bpp image with its alpha bytes; any other with alpha from
// its mask, 0 where a mask bit is set and 255 elsewhere. Where a set mask bit meets a colour
// other than black (a pixel the control ORs into what lies below) the pixel is transparent and
// keeps that colour. Empty when a surface cannot be made or the image's PNG data does not
// decode (cImage::DecodePixels).
MORVANE_EXPORT RgbaPicture PictureOf(const cImage& image);

// The picture of PictureOf drawn into width x height pixels through its alpha with an
// interpolation mode of cImage::Render (default 7, the high-quality bicubic filter), on
// nothing: each pixel is what the drawing covers, and with what colour. Empty when the size is
// not positive, a surface cannot be made or the image's PNG data does not decode.
MORVANE_EXPORT RgbaPicture ScaledPictureOf(const cImage& image, std::int32_t width,
                                           std::int32_t height, std::int32_t iQuality = 7);

}  // namespace morvane
