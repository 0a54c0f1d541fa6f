// Pictures with transparency, as the tool writes them: rows from the top, red, green, blue and
// alpha bytes, not premultiplied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <morvane/document/image.h>

namespace morvane::cli {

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

// A picture from the same drawing made twice, onto black and onto white 32-bpp surfaces
// (bottom-up rows, stride bytes apart): what the drawing covers and with what colour.
RgbaPicture PictureFromBlackAndWhite(const std::uint8_t* on_black, const std::uint8_t* on_white,
                                     std::int32_t width, std::int32_t height, std::int32_t stride);

// Writes the picture as an 8-bit RGBA PNG, favouring speed over size. False when it cannot.
bool WriteRgbaPng(const std::string& path, const RgbaPicture& picture);

}  // namespace morvane::cli
