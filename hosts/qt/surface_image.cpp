// SPDX-FileCopyrightText: 2027 The Morvane developers
// SPDX-License-Identifier: MIT
#include "qt/surface_image.h"

#include <morvane/platform/pixel_view.h>

namespace morvane::qt {

QImage ImageFromBottomUp(const std::uint8_t* bits, int width, int height, int stride) {
  if (bits == nullptr || width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  const auto surface = platform::ConstPixelView::BottomUp(bits, width, height, stride, 32);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = surface.Row(y);
    auto* dest = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The fourth byte is not alpha: Qt's opaque format wants it set.
    for (int x = 0; x < width; ++x) dest[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
  }
  return image;
}

}  // namespace morvane::qt
