// An image as a picture with transparency, for hosts that save or hand it on: rows from the top,
// red, green, blue and alpha bytes, not premultiplied.
#pragma once

#include <cstdint>
#include <vector>

#include "morvane/document/image.h"

namespace morvane {

struct RgbaPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width x height x 4
};

// The image at its own size: a 32-bpp image with its alpha bytes; any other with alpha from
// its mask, 0 where a mask bit is set and 255 elsewhere. Where a set mask bit meets a colour
// other than black (a pixel the control ORs into what lies below) the pixel is transparent and
// keeps that colour. Empty when a surface cannot be made.
RgbaPicture PictureOf(const cImage& image);

}  // namespace morvane
