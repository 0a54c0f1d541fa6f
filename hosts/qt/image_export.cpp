// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "qt/image_export.h"

#include <QBuffer>
#include <QByteArray>

#include <morvane/raster/dib.h>
#include <morvane/platform/pixel_view.h>

namespace morvane::qt {

// Turns a decoded image into an ARGB picture and packs that picture for the clipboard and drags.
// Pixels are decoded before either bitmap is read; the colours are then copied or drawn, and the
// mask is applied only when no alpha was found. The packing step encodes the result as PNG and
// passes on both forms. A null picture stands for failure and becomes a null pointer there.
QImage ImageWithAlpha(const cImage& image) {
  const int width = image.Width(), height = image.Height();
  if (!image.DecodePixels()) return {};
  const cDIB& color = *image.ColorDIB();
  if (width <= 0 || height <= 0 || color.Width() != width || color.Height() != height) return {};
  QImage out(width, height, QImage::Format_ARGB32);

  bool has_alpha = false;
  if (color.BPP() == 32) {
    const platform::PixelView pixels = color.View();
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* src = pixels.Row(y);
      auto* dest = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < width; ++x, src += 4) {
        // Source bytes run blue, green, red, alpha: 10, 20, 30, 255 becomes qRgba(30, 20, 10,
        // 255).
        dest[x] = qRgba(src[2], src[1], src[0], src[3]);
        has_alpha = has_alpha || src[3] != 0;
      }
    }
    // One non-zero alpha byte anywhere is enough to keep the channel and skip the mask.
    if (has_alpha) return out;
  } else {
    // Below 32 bpp the colours come from the palette: drawn as the image draws itself, unscaled.
    cDIB canvas;
    if (!canvas.Create(width, height, 32)) return {};
    image.Render(canvas.hDC(), 0, 0, width, height);
    const platform::PixelView pixels = canvas.View();
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* src = pixels.Row(y);
      auto* dest = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < width; ++x, src += 4) dest[x] = qRgb(src[2], src[1], src[0]);
    }
  }
  // Without an alpha channel the mask says what is transparent: a set bit.
  const cDIB& mask = *image.MaskDIB();
  if (mask.Width() != width || mask.Height() != height || mask.BPP() != 1) return out;
  const platform::PixelView bits = mask.View();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = bits.Row(y);
    auto* dest = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
      const bool transparent = (row[x / 8] >> (7 - x % 8)) & 1;
      // The OR is needed for 32-bpp pixels, which arrive here with alpha 0.
      dest[x] = transparent ? qRgba(0, 0, 0, 0) : (dest[x] | 0xFF000000u);
    }
  }
  return out;
}

std::unique_ptr<QMimeData> ImageMimeData(const cImage& image) {
  const QImage picture = ImageWithAlpha(image);
  if (picture.isNull()) return nullptr;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) return nullptr;
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("image/png"), png);
  data->setImageData(picture);
  return data;
}

}  // namespace morvane::qt
