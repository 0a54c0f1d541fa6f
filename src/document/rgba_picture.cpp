// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "document/rgba_picture.h"

#include "raster/dib.h"
#include "platform/blit.h"
#include "platform/gdiplus.h"

namespace morvane {
namespace {

namespace gdiplus = platform::gdiplus;

// The header gives the default as a plain 7; this stops the build if the named mode has another
// value.
static_assert(gdiplus::InterpolationModeHighQualityBicubic == 7, "the default of ScaledPictureOf");

// A surface converted to 32 bpp at its own size through the platform's blit.
bool AsBgra(const cDIB& source, cDIB& converted) {
  // Create comes first, as the blit draws into the new surface's device context. Stretch gives 0
  // on failure.
  return converted.Create(source.Width(), source.Height(), 32) &&
         source.Stretch(converted.hDC(), 0, 0, source.Width(), source.Height(), 0, 0, 0, 0,
                        platform::SRCCOPY, platform::COLORONCOLOR) != 0;
}

// The drawing interface works only while a start-up token is live.
class DrawingSession {
 public:
  DrawingSession() {
    const gdiplus::GdiplusStartupInput input;
    // A failed start leaves token_ at 0, which started() reports and the destructor takes as
    // nothing to shut down.
    if (gdiplus::GdiplusStartup(&token_, &input, nullptr) != gdiplus::Ok) token_ = 0;
  }
  ~DrawingSession() {
    if (token_ != 0) gdiplus::GdiplusShutdown(token_);
  }
  // A copy would shut the same token down twice.
  DrawingSession(const DrawingSession&) = delete;
  DrawingSession& operator=(const DrawingSession&) = delete;
  bool started() const { return token_ != 0; }

 private:
  std::uint32_t token_ = 0;
};

}  // namespace

RgbaPicture PictureOf(const cImage& image) {
  if (!image.DecodePixels()) return {};
  const cDIB& color = *image.ColorDIB();
  const std::int32_t width = color.Width(), height = color.Height();
  if (color.lpBits() == nullptr || width <= 0 || height <= 0) return {};
  cDIB color32, mask32;
  const bool direct = color.BPP() == 32;
  // Below 32 bpp both surfaces are converted, so the loop reads one pixel layout. A 32-bpp image
  // has its alpha in the colour surface, and its mask is not read.
  if (!direct && (!AsBgra(color, color32) || !AsBgra(*image.MaskDIB(), mask32))) return {};
  const platform::PixelView bgra = (direct ? color : color32).View();
  const platform::PixelView mask = mask32.View();

  // Widening before the product keeps it from overflowing 32 bits: 30000 x 30000 x 4 is
  // 3,600,000,000.
  RgbaPicture picture{width, height,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = bgra.Row(y);
    const std::uint8_t* bits = direct ? nullptr : mask.Row(y);
    std::uint8_t* dest = picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (std::int32_t x = 0; x < width; ++x, src += 4, dest += 4) {
      dest[0] = src[2];
      dest[1] = src[1];
      dest[2] = src[0];
      // The mask surface is black or white: white is a set bit, transparent.
      dest[3] = direct ? src[3] : (bits[4 * x] != 0 ? 0 : 255);
    }
  }
  return picture;
}

RgbaPicture ScaledPictureOf(const cImage& image, std::int32_t width, std::int32_t height,
                            std::int32_t iQuality) {
  if (width <= 0 || height <= 0 || !image.DecodePixels()) return {};
  // Declared before the surfaces below, so it is destroyed after them and is live throughout the
  // drawing.
  const DrawingSession session;
  if (!session.started()) return {};
  // A 32-bpp image is drawn from its own surface; any other from its picture, which carries
  // the mask as alpha.
  const cDIB* source = image.ColorDIB().get();
  cDIB converted;
  if (source->BPP() != 32) {
    const RgbaPicture own = PictureOf(image);
    if (own.pixels.empty() || !converted.Create(own.width, own.height, 32)) return {};
    const platform::PixelView pixels = converted.View();
    for (std::int32_t y = 0; y < own.height; ++y) {
      const std::uint8_t* src = own.pixels.data() + static_cast<std::ptrdiff_t>(y) * own.width * 4;
      std::uint8_t* dest = pixels.Row(y);
      for (std::int32_t x = 0; x < own.width; ++x, src += 4, dest += 4) {
        // The picture has red first and the surface blue first, so the two are swapped back.
        dest[0] = src[2];
        dest[1] = src[1];
        dest[2] = src[0];
        dest[3] = src[3];
      }
    }
    // converted lives to the end of the function, so the pointer stays valid after this block.
    source = &converted;
  }
  // A new surface is transparent black, so the drawing leaves its own premultiplied pixels.
  cDIB canvas;
  // StretchAlpha reports success as 0, unlike Stretch, where 0 is failure.
  if (!canvas.Create(width, height, 32) ||
      source->StretchAlpha(canvas.hDC(), 0, 0, width, height, 0, 0, 0, 0, iQuality) != 0) {
    return {};
  }
  const platform::PixelView drawn = canvas.View();
  RgbaPicture picture{width, height,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = drawn.Row(y);
    std::uint8_t* dest = picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * width * 4;
    for (std::int32_t x = 0; x < width; ++x, src += 4, dest += 4) {
      const int alpha = src[3];
      for (int c = 0; c < 3; ++c) {
        // Undoes the premultiplication, rounding to nearest: at alpha 128 a stored 64 gives (64 *
        // 255 + 64) / 128 = 128. A premultiplied value is at most its alpha, so the result stays
        // within 255. Alpha 0 has no colour to recover and would divide by zero. The index 2 - c
        // turns blue, green, red into red, green, blue.
        dest[2 - c] = alpha == 0 ? 0 : static_cast<std::uint8_t>((src[c] * 255 + alpha / 2) / alpha);
      }
      dest[3] = static_cast<std::uint8_t>(alpha);
    }
  }
  return picture;
}

}  // namespace morvane
