#include "cli/rgba_picture.h"

#include <png.h>

#include <algorithm>

#include <morvane/raster/dib.h>
#include <morvane/raster/platform/blit.h>

namespace morvane::cli {
namespace {

// A surface converted to 32 bpp at its own size through the platform's blit.
bool AsBgra(const cDIB& source, cDIB& converted) {
  return converted.Create(source.Width(), source.Height(), 32) &&
         source.Stretch(converted.hDC(), 0, 0, source.Width(), source.Height(), 0, 0, 0, 0,
                        platform::SRCCOPY, platform::COLORONCOLOR) != 0;
}

}  // namespace

RgbaPicture PictureOf(const cImage& image) {
  const cDIB& color = *image.ColorDIB();
  const std::int32_t width = color.Width(), height = color.Height();
  if (color.lpBits() == nullptr || width <= 0 || height <= 0) return {};
  cDIB color32, mask32;
  const bool direct = color.BPP() == 32;
  if (!direct && (!AsBgra(color, color32) || !AsBgra(*image.MaskDIB(), mask32))) return {};
  const cDIB& bgra = direct ? color : color32;

  RgbaPicture picture{width, height,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::int32_t y = 0; y < height; ++y) {
    const std::ptrdiff_t source_row = static_cast<std::ptrdiff_t>(height - 1 - y);
    const std::uint8_t* src = bgra.lpBits() + source_row * bgra.BytesPerScanline();
    const std::uint8_t* mask =
        direct ? nullptr : mask32.lpBits() + source_row * mask32.BytesPerScanline();
    std::uint8_t* dest = picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (std::int32_t x = 0; x < width; ++x, src += 4, dest += 4) {
      dest[0] = src[2];
      dest[1] = src[1];
      dest[2] = src[0];
      // The mask surface is black or white: white is a set bit, transparent.
      dest[3] = direct ? src[3] : (mask[4 * x] != 0 ? 0 : 255);
    }
  }
  return picture;
}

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

bool WriteRgbaPng(const std::string& path, const RgbaPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), picture.width * 4,
                                 nullptr) != 0;
}

}  // namespace morvane::cli
