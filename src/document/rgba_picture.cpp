#include "document/rgba_picture.h"

#include "raster/dib.h"
#include "raster/platform/blit.h"

namespace morvane {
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
  const platform::PixelView bgra_rows = bgra.View();
  const platform::PixelView mask_rows = direct ? platform::PixelView{} : mask32.View();
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = bgra_rows.Row(y);
    const std::uint8_t* mask = direct ? nullptr : mask_rows.Row(y);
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

}  // namespace morvane
